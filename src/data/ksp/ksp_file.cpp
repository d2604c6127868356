/*
 * Opens a geometry file with its record index and decodes single records into KSPObject. KSPOpen
 * must come first: it measures both files and reads the header, and later reads are checked
 * against those lengths and the record count. KSPReadObject finds a record through
 * KSPReadRecordEntry, loads its bytes into the buffer kept in KSPInfo and has them decoded.
 * Decoding checks the whole part layout before it allocates or copies vertices. Damaged input ends
 * in a false, null or -1 answer.
 */
#include "data/ksp/ksp_file.h"

#include <algorithm>
#include <new>

#include "data/ksp/ksp_format.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"

namespace {

const char* const kOpenTag = "KSPOpen";
const char* const kReadTag = "KSPReadObject";

// Refuses a read that is not wholly inside the file. The size is compared with what is left after
// the offset, so no sum can overflow: with a length of 100 and an offset of 90, 10 bytes pass and
// 11 do not.
bool readAt(FILE* file, std::int64_t length, std::int64_t offset, void* buffer, std::size_t size) {
    if (offset < 0 || offset > length || std::int64_t(size) > length - offset) return false;
    return KCPReadAt(file, offset, buffer, size);
}

bool readHeader(KSPInfo& ksp) {
    unsigned char header[ksp_format::kHeaderSize];
    if (!readAt(ksp.fp_geometry, ksp.geometry_length, 0, header, sizeof header)) {
        KCPDebug(kOpenTag, "header cannot be read");
        return false;
    }
    ksp.shape_type = KCPGetInt32LE(header + ksp_format::kHeaderTypeOffset);
    ksp.header_value8 = KCPGetInt32LE(header + ksp_format::kHeaderValue8Offset);
    ksp.record_count = KCPGetInt32LE(header + ksp_format::kHeaderCountOffset);
    ksp.level_count = KCPGetInt32LE(header + ksp_format::kHeaderLevelsOffset);
    for (int i = 0; i < 6; ++i) {
        ksp.bounds[i] = KCPGetDoubleLE(header + ksp_format::kHeaderBoundsOffset + 8 * i);
    }
    // Checked here because the count later sets the positions of entries in the index file and the
    // range of valid record numbers.
    if (ksp.record_count < 0 || ksp.record_count > ksp_format::kMaxRecordCount) {
        KCPDebug(kOpenTag, "record count %d out of range", ksp.record_count);
        return false;
    }
    return true;
}

// The parts of a record: checked against the record's size before anything
// is allocated, then read.
struct PartLayout {
    int type;
    int vertexCount;
};

// Walks the part headers without touching vertices and gives each part's type and vertex count,
// plus their total. It relies on size being at least a record header, which KSPReadRecordEntry has
// checked.
bool layOutParts(const unsigned char* record, int size, int partCount,
                 std::vector<PartLayout>& parts, std::int64_t& vertexCount) {
    // No more parts are accepted than bare part headers would fit in the record, so a damaged
    // count cannot cause a huge reserve.
    if (partCount < 0 ||
        partCount > (size - ksp_format::kRecordHeaderSize) / ksp_format::kPartHeaderSize) {
        KCPDebug(kReadTag, "part count %d does not fit the record", partCount);
        return false;
    }
    parts.reserve(partCount);
    std::int64_t position = ksp_format::kRecordHeaderSize;
    vertexCount = 0;
    for (int i = 0; i < partCount; ++i) {
        if (size - position < ksp_format::kPartHeaderSize) return false;
        const int type = KCPGetInt32LE(record + position);
        const int partSize = KCPGetInt32LE(record + position + 4);
        // The part's type decides how long its vertices are, so it must be known before the size
        // can be checked.
        const int vertexSize = type == ksp_format::kFlaggedPartType ? ksp_format::kFlaggedVertexSize
                                                                    : ksp_format::kVertexSize;
        // The part's size includes its own header, must stay within the record and must leave a
        // whole number of vertices.
        if (partSize < ksp_format::kPartHeaderSize || partSize > size - position ||
            (partSize - ksp_format::kPartHeaderSize) % vertexSize != 0) {
            KCPDebug(kReadTag, "part %d has the size %d", i, partSize);
            return false;
        }
        const int count = (partSize - ksp_format::kPartHeaderSize) / vertexSize;
        parts.push_back({type, count});
        vertexCount += count;
        position += partSize;
    }
    // The parts must fill the record exactly; bytes left over mean that the sizes and the part
    // count do not belong together.
    if (position != size) {
        KCPDebug(kReadTag, "parts end at %lld of a record of %d bytes",
                 static_cast<long long>(position), size);
        return false;
    }
    return true;
}

// Sizes every array before the counts are set. False when memory runs out; the caller then drops
// the object.
bool allocateVertices(KSPObject& object, std::int64_t count, int partCount) {
    try {
        object.x.assign(count, 0.0);
        object.y.assign(count, 0.0);
        object.z.assign(count, 0.0);
        object.m.assign(count, 0.0);
        object.flag.assign(count, 0);
        object.part_start.assign(partCount, 0);
        object.part_type.assign(partCount, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The cast loses nothing: every vertex takes up bytes of a record whose size is itself an int.
    object.vertex_count = static_cast<int>(count);
    object.part_count = partCount;
    return true;
}

// Copies the vertices with no checks of its own, so it may run only on a layout that layOutParts
// accepted and on arrays sized from that layout.
void readVertices(const unsigned char* record, const std::vector<PartLayout>& parts,
                  KSPObject& object) {
    std::int64_t position = ksp_format::kRecordHeaderSize;
    int vertex = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Parts share the vertex arrays, and each start is the running total: parts of 4 and 3
        // vertices start at 0 and 4.
        object.part_start[i] = vertex;
        object.part_type[i] = parts[i].type;
        const bool flagged = parts[i].type == ksp_format::kFlaggedPartType;
        position += ksp_format::kPartHeaderSize;
        for (int v = 0; v < parts[i].vertexCount; ++v, ++vertex) {
            const unsigned char* from = record + position;
            object.x[vertex] = KCPGetDoubleLE(from);
            object.y[vertex] = KCPGetDoubleLE(from + 8);
            object.z[vertex] = KCPGetDoubleLE(from + 16);
            object.m[vertex] = KCPGetDoubleLE(from + 24);
            // The flag byte follows the four doubles. Vertices of other parts keep the 0 given by
            // allocateVertices.
            if (flagged) object.flag[vertex] = from[32];
            position += flagged ? ksp_format::kFlaggedVertexSize : ksp_format::kVertexSize;
        }
    }
}

KSPObject* decodeRecord(const KSPInfo& ksp, const unsigned char* record, int size) {
    std::vector<PartLayout> parts;
    std::int64_t vertexCount = 0;
    const int partCount = KCPGetInt32LE(record + ksp_format::kRecordPartCountOffset);
    if (!layOutParts(record, size, partCount, parts, vertexCount)) return nullptr;

    KSPObjectPtr object(new (std::nothrow) KSPObject);
    if (!object || !allocateVertices(*object, vertexCount, partCount)) return nullptr;
    // The type comes from the file's header; a record has only its id, bounds and parts.
    object->shape_type = ksp.shape_type;
    object->record_id = KCPGetInt32LE(record);
    for (int i = 0; i < 6; ++i) {
        object->bounds[i] = KCPGetDoubleLE(record + ksp_format::kRecordBoundsOffset + 8 * i);
    }
    readVertices(record, parts, *object);
    return object.release();
}

// The buffer grows and never shrinks, so a run of reads allocates only when a larger record turns
// up. It belongs to the handle, so reads through one handle must not overlap. The noted size
// changes only after the resize has succeeded.
bool growReadBuffer(KSPInfo& ksp, int size) {
    if (ksp.read_buffer_size >= size) return true;
    try {
        ksp.read_buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ksp.read_buffer_size = size;
    return true;
}

}  // namespace

KSPInfo* KSPOpen(const std::string& base, const std::string& extension) {
    KSPInfoPtr ksp(new KSPInfo);
    ksp->fp_geometry = KCPOpenEitherCase(base, extension);
    ksp->fp_index = KCPOpenEitherCase(base, "kpi");
    if (!ksp->fp_geometry || !ksp->fp_index) {
        // Reports one file only: the geometry file when it did not open, even if the index failed
        // too, otherwise the index.
        const std::string path =
            KCPFindEitherCase(base, ksp->fp_geometry ? std::string("kpi") : extension);
        KCPError(KCE_Failure, KCPE_AppDefined, "%s: %s", path.c_str(),
                 KCPOpenFailureReason(path).c_str());
        return nullptr;
    }
    // Both lengths must be set before readHeader, because readAt refuses whatever lies beyond
    // them.
    ksp->geometry_length = KCPFileLength(ksp->fp_geometry);
    ksp->index_length = KCPFileLength(ksp->fp_index);
    if (!readHeader(*ksp)) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "%s.%s: %lld bytes, its header cut short or listing an impossible record count",
                 base.c_str(), extension.c_str(), static_cast<long long>(ksp->geometry_length));
        return nullptr;
    }
    return ksp.release();
}

// Either file may be null, as when only one of the two could be opened.
void KSPClose(KSPInfo* ksp) {
    if (!ksp) return;
    if (ksp->fp_geometry) std::fclose(ksp->fp_geometry);
    if (ksp->fp_index) std::fclose(ksp->fp_index);
    delete ksp;
}

// Works in two steps: the record's own entry gives the number of an index entry, and that one
// gives the offset and size in the geometry file. Answers 0 when the entry was read and -1 when it
// is damaged or out of range.
int KSPReadRecordEntry(KSPInfo* ksp, int record, KSPRecordEntry* entry) {
    if (!ksp || !entry || record < 0 || record >= ksp->record_count) return -1;
    const int count = ksp->record_count;
    unsigned char recordEntry[ksp_format::kRecordEntrySize];
    if (!readAt(ksp->fp_index, ksp->index_length, ksp_format::recordEntryOffset(count, record),
                recordEntry, sizeof recordEntry)) {
        return -1;
    }
    entry->entry = KCPGetInt32LE(recordEntry);
    entry->record_id = KCPGetInt32LE(recordEntry + 4);
    entry->deleted = recordEntry[8] != 0;
    // A deleted record counts as read, but its offset and size are not filled in, so callers must
    // look at deleted before using them.
    if (entry->deleted) return 0;

    unsigned char indexEntry[ksp_format::kIndexEntrySize];
    // The entry number comes from the file, so its range is checked before a position is worked
    // out from it.
    if (entry->entry < 0 || entry->entry >= count ||
        !readAt(ksp->fp_index, ksp->index_length, ksp_format::indexEntryOffset(count, entry->entry),
                indexEntry, sizeof indexEntry)) {
        return -1;
    }
    entry->offset = KCPGetInt32LE(indexEntry);
    entry->size = KCPGetInt32LE(indexEntry + 4);
    // An offset past the end of the file is caught as well: what is left is then negative, and any
    // accepted size is larger.
    if (entry->offset < ksp_format::kHeaderSize || entry->size < ksp_format::kRecordHeaderSize ||
        entry->size > ksp->geometry_length - entry->offset) {
        return -1;
    }
    return 0;
}

// A deleted record and a damaged one both give null, with only a debug message to tell them apart.
// The object owns copies of its vertices, so the next read may reuse the buffer.
KSPObject* KSPReadObject(KSPInfo* ksp, int record) {
    KSPRecordEntry entry;
    if (KSPReadRecordEntry(ksp, record, &entry) != 0) {
        KCPDebug(kReadTag, "record %d has no valid index entry", record);
        return nullptr;
    }
    if (entry.deleted) {
        KCPDebug(kReadTag, "record %d is deleted", record);
        return nullptr;
    }
    if (!growReadBuffer(*ksp, entry.size) ||
        !KSPReadGeometryBytes(ksp, entry.offset, ksp->read_buffer.data(), entry.size)) {
        KCPDebug(kReadTag, "record %d cannot be read", record);
        return nullptr;
    }
    return decodeRecord(*ksp, ksp->read_buffer.data(), entry.size);
}

// Lets callers read a block or a record's bounds without decoding a whole record, under the same
// limits as readAt.
bool KSPReadGeometryBytes(KSPInfo* ksp, std::int64_t offset, void* buffer, std::size_t size) {
    return ksp && readAt(ksp->fp_geometry, ksp->geometry_length, offset, buffer, size);
}
