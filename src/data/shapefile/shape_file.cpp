#include "data/shapefile/shape_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "data/shapefile/shape_record_p.h"
#include "data/shapefile/shapefile_path_p.h"
#include "data/shapefile/shapefile_write.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"

namespace {

constexpr int kHeaderSize = 100;
constexpr int kIndexEntrySize = 8;
constexpr std::int64_t kMaxRecordCount = 256000000;
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

const char* const kReadTag = "SHPReadObject";
const char* const kWriteTag = "SHPWriteObject";

std::int64_t indexEntryOffset(int index) {
    return kHeaderSize + std::int64_t(kIndexEntrySize) * index;
}

// A failed write is remembered in the handle: header writes answer nothing,
// and whoever needs whole files asks the handle afterwards. Every write is
// flushed at once, as records are read past the file's buffer.
bool writeAt(SHPInfo& shp, FILE* file, std::int64_t offset, const void* data, std::size_t size,
             std::int64_t& length) {
    shp.shp_window.invalidate();
    if (shapefile_io::writeRefused() || !KCPWriteAt(file, offset, data, size) ||
        std::fflush(file) != 0) {
        shp.write_failed = 1;
        return false;
    }
    length = std::max<std::int64_t>(length, offset + std::int64_t(size));
    return true;
}

// The .shx must start with the file code 9994; some writers put 13 where
// the format has 10 in the last byte, and those files are read too.
bool hasIndexFileCode(const unsigned char* header) {
    return header[0] == 0 && header[1] == 0 && header[2] == 0x27 &&
           (header[3] == 0x0a || header[3] == 0x0d);
}

void readBounds(const unsigned char* header, SHPInfo& shp) {
    shp.bounds_min[0] = KCPGetDoubleLE(header + 36);
    shp.bounds_min[1] = KCPGetDoubleLE(header + 44);
    shp.bounds_max[0] = KCPGetDoubleLE(header + 52);
    shp.bounds_max[1] = KCPGetDoubleLE(header + 60);
    shp.bounds_min[2] = KCPGetDoubleLE(header + 68);
    shp.bounds_max[2] = KCPGetDoubleLE(header + 76);
    shp.bounds_min[3] = KCPGetDoubleLE(header + 84);
    shp.bounds_max[3] = KCPGetDoubleLE(header + 92);
}

void buildHeader(unsigned char* header, int wordCount, int shapeType, const double* boundsMin,
                 const double* boundsMax) {
    std::fill(header, header + kHeaderSize, 0);
    KCPPutInt32BE(header, 9994);
    KCPPutInt32BE(header + 24, wordCount);
    KCPPutInt32LE(header + 28, 1000);
    KCPPutInt32LE(header + 32, shapeType);
    const double order[8] = {boundsMin[0], boundsMin[1], boundsMax[0], boundsMax[1],
                             boundsMin[2], boundsMax[2], boundsMin[3], boundsMax[3]};
    for (int i = 0; i < 8; ++i) KCPPutDoubleLE(header + 36 + 8 * i, order[i]);
}

// Appends go to file_size. It is the real length of the .shp, not the one
// its header claims: a header claiming less would let an append overwrite
// records, one claiming more would put the record far beyond the file's
// end. Rounded to a whole word, as offsets are kept in words.
int appendOffsetFor(std::int64_t realLength) {
    const std::int64_t realEven = realLength + (realLength & 1);
    return static_cast<int>(std::clamp<std::int64_t>(realEven, 0, kIntMax));
}

// Entries of the .shx read together, 64 KiB of them.
constexpr std::int64_t kEntriesPerBlock = 8192;

// Room for the .shx entries, none read yet: a file opened for reading
// reads each block when a record in it is first looked up (readEntryBlock),
// one opened for writing reads them all now, so that writes only ever
// change entries already in memory.
bool prepareIndexEntries(SHPInfo& shp, std::int64_t count, ShapefileAccess access) {
    try {
        shp.shx_entries.resize(std::size_t(count) * kIndexEntrySize);
        shp.shx_blocks_read.assign(std::size_t((count + kEntriesPerBlock - 1) / kEntriesPerBlock),
                                   false);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (access == ShapefileAccess::ReadOnly) return true;
    if (!KCPReadAt(shp.fp_shx, kHeaderSize, shp.shx_entries.data(), shp.shx_entries.size()))
        return false;
    shp.shx_blocks_read.assign(shp.shx_blocks_read.size(), true);
    return true;
}

// Reads the block of entries holding the index's, once; false when the
// .shx no longer holds it (cut since it was opened).
bool readEntryBlock(SHPInfo& shp, int index) {
    const std::size_t block = std::size_t(index / kEntriesPerBlock);
    if (block >= shp.shx_blocks_read.size() || shp.shx_blocks_read[block]) return true;
    const std::size_t start = block * kEntriesPerBlock * kIndexEntrySize;
    const std::size_t bytes =
        std::min<std::size_t>(kEntriesPerBlock * kIndexEntrySize, shp.shx_entries.size() - start);
    if (!KCPReadAt(shp.fp_shx, kHeaderSize + std::int64_t(start), shp.shx_entries.data() + start,
                   bytes))
        return false;
    shp.shx_blocks_read[block] = true;
    return true;
}

// Says why base + "." + extension (as it is spelled on disk) did not open.
SHPInfo* refuseToOpen(const std::string& base, const char* extension) {
    const std::string path = KCPFindEitherCase(base, extension);
    shapefile_path::refuseFile(path, "%s", KCPOpenFailureReason(path).c_str());
    return nullptr;
}

bool readHeaders(SHPInfo& shp, const std::string& base, ShapefileAccess access) {
    using shapefile_path::refuseFile;
    const std::string shpPath = base + ".shp", shxPath = base + ".shx";
    unsigned char header[kHeaderSize];
    if (shp.shp_length < kHeaderSize || !KCPReadAt(shp.fp_shp, 0, header, kHeaderSize))
        return refuseFile(shpPath, "%lld bytes, shorter than its header",
                          static_cast<long long>(shp.shp_length));

    if (shp.shx_length < kHeaderSize || !KCPReadAt(shp.fp_shx, 0, header, kHeaderSize))
        return refuseFile(shxPath, "%lld bytes, shorter than its header",
                          static_cast<long long>(shp.shx_length));
    if (!hasIndexFileCode(header))
        return refuseFile(shxPath, "not a shape index file (its file code is not 9994)");
    const std::int64_t count = (std::int64_t(KCPGetInt32BE(header + 24)) * 2 - kHeaderSize) / 8;
    if (count < 0 || count > kMaxRecordCount)
        return refuseFile(shxPath, "its header gives a length that holds no record count");
    // Every entry the count promises must be in the file.
    if (shp.shx_length < kHeaderSize + kIndexEntrySize * count) {
        return refuseFile(shxPath, "%lld bytes, too short for the %lld records its header lists",
                          static_cast<long long>(shp.shx_length), static_cast<long long>(count));
    }
    if (!prepareIndexEntries(shp, count, access)) return false;
    shp.record_count = static_cast<int>(count);
    shp.shape_type = header[32];
    readBounds(header, shp);
    shp.file_size = appendOffsetFor(shp.shp_length);
    return true;
}

// The .shx entry of a record: offset and record size in bytes, the size
// with the 8-byte record header. An entry whose block cannot be read gives
// the offset -1.
void indexEntry(SHPInfo& shp, int index, std::int64_t& offset, std::int64_t& size) {
    if (!readEntryBlock(shp, index)) {
        offset = -1;
        size = 0;
        return;
    }
    const unsigned char* entry = shp.shx_entries.data() + std::size_t(index) * kIndexEntrySize;
    offset = std::int64_t(KCPGetInt32BE(entry)) * 2;
    size = std::int64_t(KCPGetInt32BE(entry + 4)) * 2 + 8;
}

// Steps 2 to 4 of a record read: the .shx entry, then the record's bytes,
// read through the window and decoded where they lie (valid until the next
// read of the file). None after the trace message.
const unsigned char* loadRecord(SHPInfo& shp, int index, int& size) {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    indexEntry(shp, index, offset, length);

    if (offset < 0) {
        KCPDebug(kReadTag, "KCPFSeek( shp->fp_shp, entity_offset, 0 )");
        return nullptr;
    }
    // A record that does not lie inside the .shp cannot be read; it is
    // refused before any memory is taken for it. Sizes are ints from here on.
    const bool inFile = length > 0 && length <= kIntMax && offset + length <= shp.shp_length;
    // The file may have shrunk since it was opened: the window then fails.
    const unsigned char* bytes =
        inFile ? shp.shp_window.read(shp.fp_shp, offset, std::size_t(length)) : nullptr;
    if (!bytes) {
        KCPDebug(kReadTag, "KCPFRead( shp->rec_buf, entity_size, 1, shp->fp_shp )");
        KCPDebug(kReadTag, "entity_offset=%d, entity_size=%d, shp->rec_buf=%d",
                 static_cast<int>(offset), static_cast<int>(length), shp.rec_buf_size);
        return nullptr;
    }
    size = static_cast<int>(length);
    shp.rec_buf_size = std::max(shp.rec_buf_size, size);
    return bytes;
}

// Puts what was written to an entry of the .shx into the copy in memory
// too; an entry just past the last is appended.
bool keepIndexEntry(SHPInfo& shp, int index, int at, const unsigned char* bytes, int count) {
    // The rest of the entry's block must be the file's, not unread room.
    if (!readEntryBlock(shp, index)) return false;
    const std::size_t start = std::size_t(index) * kIndexEntrySize;
    try {
        if (shp.shx_entries.size() < start + kIndexEntrySize)
            shp.shx_entries.resize(start + kIndexEntrySize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::copy(bytes, bytes + count, shp.shx_entries.begin() + start + at);
    return true;
}

// An existing record is rewritten in place when its old room is large
// enough and really lies in the .shp after the header.
bool fitsInPlace(const SHPInfo& shp, int oldOffset, int oldSize, int size) {
    return oldSize >= size && oldOffset >= kHeaderSize &&
           std::int64_t(oldOffset) + oldSize <= shp.shp_length;
}

}  // namespace

SHPInfo* SHPOpen(const std::string& path, ShapefileAccess access) {
    const std::string base = shapefile_path::baseName(path);
    SHPInfoPtr shp(new SHPInfo);
    shp->fp_shp = KCPOpenEitherCase(base, "shp", access);
    if (!shp->fp_shp) return refuseToOpen(base, "shp");
    shp->fp_shx = KCPOpenEitherCase(base, "shx", access);
    if (!shp->fp_shx) return refuseToOpen(base, "shx");
    shp->shp_length = KCPFileLength(shp->fp_shp);
    shp->shx_length = KCPFileLength(shp->fp_shx);
    if (!readHeaders(*shp, base, access)) return nullptr;
    return shp.release();
}

bool SHPCreate(const std::string& path, int shapeType) {
    unsigned char header[kHeaderSize];
    const double zero[4] = {0, 0, 0, 0};
    buildHeader(header, kHeaderSize / 2, shapeType, zero, zero);
    bool ok = true;
    for (const char* extension : {".shp", ".shx"}) {
        FILE* file = std::fopen((path + extension).c_str(), "wb");
        if (!file) return false;
        ok = std::fwrite(header, kHeaderSize, 1, file) == 1 && ok;
        ok = std::fclose(file) == 0 && ok;
    }
    return ok;
}

void SHPClose(SHPInfo* shp) {
    if (!shp) return;
    if (shp->fp_shp) std::fclose(shp->fp_shp);
    if (shp->fp_shx) std::fclose(shp->fp_shx);
    delete shp;
}

SHPObject* SHPReadObject(SHPInfo* shp, int index) {
    auto object = std::make_unique<SHPObject>();
    return SHPReadObjectInto(shp, index, *object) ? object.release() : nullptr;
}

namespace {

bool readObjectInto(SHPInfo* shp, int index, SHPObject& object, bool withZM) {
    if (!shp) return false;
    if (index < 0 || index >= shp->record_count) {
        KCPDebug(kReadTag, "shp=%d, entity=%d, shp->record_count=%d", fileno(shp->fp_shp), index,
                 shp->record_count);
        return false;
    }
    int size = 0;
    const unsigned char* record = loadRecord(*shp, index, size);
    return record && shape_record::decodeInto(record, size, index, object, withZM);
}

}  // namespace

bool SHPReadObjectInto(SHPInfo* shp, int index, SHPObject& object) {
    return readObjectInto(shp, index, object, true);
}

bool SHPReadObjectXYInto(SHPInfo* shp, int index, SHPObject& object) {
    return readObjectInto(shp, index, object, false);
}

int SHPWriteObject(const SHPObject* object, SHPInfo* shp, int index) {
    if (!object || !shp) return -1;
    if (object->shape_type != SHPT_NULL && object->shape_type != shp->shape_type) return -1;
    if (index >= shp->record_count) index = -1;
    if (index < -1) return -1;

    const bool append = index == -1;
    const int target = append ? shp->record_count : index;
    std::vector<unsigned char> record;
    try {
        if (!shape_record::encode(*object, target, record)) return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const int size = static_cast<int>(record.size());

    if (!append) {
        int oldOffset = 0, oldSize = 0;
        const bool known = SHPReadIndexEntry(shp, index, &oldOffset, &oldSize) == 0;
        KCPDebug(kWriteTag, "org_record_size=%d, record_size=%d", oldSize, size);
        if (known && fitsInPlace(*shp, oldOffset, oldSize, size)) {
            if (!writeAt(*shp, shp->fp_shp, oldOffset, record.data(), record.size(),
                         shp->shp_length) ||
                SHPWriteIndexSize(shp, index, size) != 0)
                return -1;
            return index;
        }
    }

    // Appended, or relocated to the end because the old room is too small.
    const int offset = shp->file_size;
    if (std::int64_t(offset) + size > kIntMax) return -1;
    KCPDebug(kWriteTag, "record_offset=%d", offset);
    if (!writeAt(*shp, shp->fp_shp, offset, record.data(), record.size(), shp->shp_length))
        return -1;
    if (SHPWriteIndexEntry(shp, target, offset, size) != 0) return -1;
    if (append) shp->record_count += 1;
    shp->file_size += size;
    KCPDebug(kWriteTag, "shp->file_size=%d", shp->file_size);
    SHPWriteHeader(shp);
    return target;
}

void SHPWriteHeader(SHPInfo* shp) {
    if (!shp || !shp->fp_shp || !shp->fp_shx) return;
    unsigned char header[kHeaderSize];
    buildHeader(header, shp->file_size / 2, shp->shape_type, shp->bounds_min, shp->bounds_max);
    writeAt(*shp, shp->fp_shp, 0, header, kHeaderSize, shp->shp_length);
    const std::int64_t indexBytes = indexEntryOffset(shp->record_count);
    KCPPutInt32BE(header + 24, static_cast<std::int32_t>(indexBytes / 2));
    writeAt(*shp, shp->fp_shx, 0, header, kHeaderSize, shp->shx_length);
}

int SHPReadIndexEntry(SHPInfo* shp, int index, int* offset, int* size) {
    if (!shp || index < 0 || index >= shp->record_count) return -1;
    std::int64_t bytes = 0;
    std::int64_t recordBytes = 0;
    indexEntry(*shp, index, bytes, recordBytes);
    // Entries beyond what an int can say belong to no file this code writes.
    if (bytes > kIntMax || recordBytes > kIntMax) return -1;
    if (offset) *offset = static_cast<int>(bytes);
    if (size) *size = static_cast<int>(recordBytes);
    return 0;
}

int SHPWriteIndexEntry(SHPInfo* shp, int index, int offset, int size) {
    if (!shp || index < 0 || index > shp->record_count) return -1;
    unsigned char entry[kIndexEntrySize];
    KCPPutInt32BE(entry, offset / 2);
    KCPPutInt32BE(entry + 4, (size - 8) / 2);
    if (!writeAt(*shp, shp->fp_shx, indexEntryOffset(index), entry, kIndexEntrySize,
                 shp->shx_length))
        return -1;
    return keepIndexEntry(*shp, index, 0, entry, kIndexEntrySize) ? 0 : -1;
}

int SHPWriteIndexSize(SHPInfo* shp, int index, int size) {
    if (!shp || index < 0 || index >= shp->record_count) return -1;
    unsigned char word[4];
    KCPPutInt32BE(word, (size - 8) / 2);
    if (!writeAt(*shp, shp->fp_shx, indexEntryOffset(index) + 4, word, 4, shp->shx_length))
        return -1;
    return keepIndexEntry(*shp, index, 4, word, 4) ? 0 : -1;
}
