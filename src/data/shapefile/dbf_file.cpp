/*
 * Opens, creates and extends dBASE tables and moves their records between the file and a single
 * record buffer. DBFOpen checks the header lengths before it hands out a handle, and later reads
 * rely on them to find a record by its index. Changes stay in current_buf until another record is
 * loaded, a field is added or the handle is flushed. no_header and updated mark what the header in
 * the file still lacks, and DBFFlush, which DBFClose calls, settles both. Writes through a handle
 * go through writeAt, which keeps the read window, file_length and write_failed in step.
 */
#include "data/shapefile/dbf_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

#include "data/shapefile/dbf_field_p.h"
#include "data/shapefile/shapefile_path_p.h"
#include "data/shapefile/shapefile_write.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_error.h"

namespace {

constexpr int kFileHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr unsigned char kHeaderTerminator = 0x0d;
constexpr int kMaxLength = 0xffff;
// The type sits at byte 11 of a descriptor, so a name of 10 characters leaves byte 10 as its
// closing zero.
constexpr int kMaxNameLength = 10;

const char* const kOpenTag = "DBFOpen";

// The product is taken in 64 bits because an int would overflow: 100000 records of 60000 bytes
// reach 6000000000.
std::int64_t recordOffset(const DBFInfo& dbf, int record) {
    return dbf.header_length + std::int64_t(record) * dbf.record_length;
}

// A failed write is remembered in the handle: header writes answer nothing,
// and whoever needs a whole file asks the handle afterwards. Every write is
// flushed at once, as records are read past the file's buffer.
bool writeAt(DBFInfo& dbf, std::int64_t offset, const void* data, std::size_t size) {
    // The window may hold bytes that this write replaces, so it is dropped first, even if the
    // write then fails halfway.
    dbf.window.invalidate();
    if (shapefile_io::writeRefused() || !KCPWriteAt(dbf.file, offset, data, size) ||
        std::fflush(dbf.file) != 0) {
        dbf.write_failed = 1;
        return false;
    }
    // Rewriting bytes inside the file must not shrink the length, hence the maximum.
    dbf.file_length = std::max<std::int64_t>(dbf.file_length, offset + std::int64_t(size));
    return true;
}

// Adds one field from its 32-byte descriptor to the handle's field lists.
void appendField(DBFInfo& dbf, const unsigned char* descriptor) {
    const char type = static_cast<char>(descriptor[11]);
    // Byte 0 of a record is the deletion flag, so the first field starts at 1 and each later one
    // where its predecessor ends: widths 10 and 5 give offsets 1 and 11.
    const int offset = dbf.field_count == 0 ? 1 : dbf.field_offset.back() + dbf.field_size.back();
    dbf.field_offset.push_back(offset);
    dbf.field_size.push_back(descriptor[16]);
    dbf.field_decimals.push_back(type == 'N' || type == 'F' ? descriptor[17] : 0);
    dbf.field_type.push_back(type);
    // The raw descriptor is kept so that DBFWriteHeader can put back bytes the handle does not
    // interpret.
    dbf.header.insert(dbf.header.end(), descriptor, descriptor + kDescriptorSize);
    dbf.field_count += 1;
}

// Reads the descriptors between the file header and header_length. A
// descriptor that starts with the header terminator ends the list: some
// writers leave room after it.
bool readFields(DBFInfo& dbf) {
    // The division drops the terminator byte: a header of 97 bytes gives (97 - 32) / 32 = 2
    // descriptors. readHeader has already made sure that header_length is at least 32.
    const int count = (dbf.header_length - kFileHeaderSize) / kDescriptorSize;
    std::vector<unsigned char> descriptors(std::size_t(count) * kDescriptorSize);
    if (!KCPReadAt(dbf.file, kFileHeaderSize, descriptors.data(), descriptors.size())) return false;
    for (int i = 0; i < count; ++i) {
        const unsigned char* descriptor = descriptors.data() + std::size_t(i) * kDescriptorSize;
        if (descriptor[0] == kHeaderTerminator) break;
        appendField(dbf, descriptor);
    }
    return true;
}

// The lengths of the header must agree with each other and with the file,
// so no field read can leave its record and no record the file.
bool lengthsAgree(const DBFInfo& dbf, const std::string& path) {
    // Without fields a record still needs its deletion flag, so a record length of 0 is refused.
    const int fieldsEnd =
        dbf.field_count == 0 ? 1 : dbf.field_offset.back() + dbf.field_size.back();
    if (fieldsEnd > dbf.record_length) {
        KCPDebug(kOpenTag, "fields end at %d, record_length=%d", fieldsEnd, dbf.record_length);
        return shapefile_path::refuseFile(path, "record length %d disagrees with its fields (%d)",
                                          dbf.record_length, fieldsEnd);
    }
    // The offset of record_count is the end of the last record: a 97-byte header and 3 records of
    // 16 bytes need 145 bytes. Extra bytes after that are accepted.
    if (recordOffset(dbf, dbf.record_count) > dbf.file_length) {
        return shapefile_path::refuseFile(
            path, "%lld bytes, too short for the %d records of %d bytes its header lists",
            static_cast<long long>(dbf.file_length), dbf.record_count, dbf.record_length);
    }
    return true;
}

bool readHeader(DBFInfo& dbf, const std::string& path) {
    using shapefile_path::refuseFile;
    unsigned char header[kFileHeaderSize];
    if (dbf.file_length < kFileHeaderSize || !KCPReadAt(dbf.file, 0, header, kFileHeaderSize))
        return refuseFile(path, "%lld bytes, shorter than its header",
                          static_cast<long long>(dbf.file_length));
    // Read as unsigned, a count with its top bit set shows up as too large instead of negative.
    const std::uint32_t count = static_cast<std::uint32_t>(KCPGetInt32LE(header + 4));
    if (count > std::uint32_t(std::numeric_limits<int>::max()))
        return refuseFile(path, "its header lists %u records", count);
    dbf.record_count = static_cast<int>(count);
    dbf.header_length = KCPGetUInt16LE(header + 8);
    dbf.record_length = KCPGetUInt16LE(header + 10);
    dbf.language_driver = header[29];
    if (dbf.header_length < kFileHeaderSize || dbf.header_length > dbf.file_length)
        return refuseFile(path, "header length %d does not fit in its %lld bytes",
                          dbf.header_length, static_cast<long long>(dbf.file_length));
    if (!readFields(dbf)) return refuseFile(path, "its field descriptors cannot be read");
    return lengthsAgree(dbf, path);
}

// The .cpg next to the table names its encoding in a short text.
std::string readCodePage(const std::string& base) {
    // A missing .cpg gives an empty text, and of a longer file only the first 64 bytes count.
    FILE* file = KCPOpenEitherCase(base, "cpg");
    if (!file) return {};
    char text[64];
    const std::size_t length = std::fread(text, 1, sizeof text, file);
    std::fclose(file);
    std::string codePage(text, length);
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    // base() of the reverse iterator points just past the last character that is not a blank, so a
    // text of blanks only becomes empty.
    codePage.erase(std::find_if_not(codePage.rbegin(), codePage.rend(), blank).base(),
                   codePage.end());
    codePage.erase(codePage.begin(), std::find_if_not(codePage.begin(), codePage.end(), blank));
    return codePage;
}

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Moves every record to its place in the wider layout, last record first
// so no record is overwritten before it has moved, and gives each the new
// field's empty value.
bool widenRecords(DBFInfo& dbf, int oldHeaderLength, int oldRecordLength, char fill) {
    // The buffer has the new record length and starts out full of the empty character. Each read
    // replaces only the first oldRecordLength bytes, so the new field at the end keeps its fill
    // for every record. When a 5-byte field turns a 65-byte header with 11-byte records into 97
    // and 16, record 1 moves from 76 to 113, then record 0 from 65 to 97.
    std::vector<unsigned char> record(dbf.record_length, static_cast<unsigned char>(fill));
    for (int i = dbf.record_count - 1; i >= 0; --i) {
        const std::int64_t from = oldHeaderLength + std::int64_t(i) * oldRecordLength;
        if (!KCPReadAt(dbf.file, from, record.data(), oldRecordLength)) return false;
        if (!writeAt(dbf, recordOffset(dbf, i), record.data(), record.size())) return false;
    }
    return true;
}

std::vector<unsigned char> makeDescriptor(const std::string& name, char type, int width,
                                          int decimals) {
    // The zero fill terminates short names and leaves the bytes not set below at 0.
    std::vector<unsigned char> descriptor(kDescriptorSize, 0);
    std::memcpy(descriptor.data(), name.data(), std::min<std::size_t>(name.size(), kMaxNameLength));
    descriptor[11] = static_cast<unsigned char>(type);
    descriptor[16] = static_cast<unsigned char>(width);
    descriptor[17] = static_cast<unsigned char>(type == 'C' ? width / 256 : decimals);
    return descriptor;
}

}  // namespace

DBFInfo* DBFOpen(const std::string& path, const std::string& extension, ShapefileAccess access) {
    const std::string base = shapefile_path::baseName(path);
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string opened = base + "." + lower;
    FILE* file = KCPOpenBinaryFile(opened, access);
    if (!file) {
        file = KCPOpenBinaryFile(base + ".DBF", access);
        // The name switches to .DBF also when that file exists but would not open, so the reported
        // reason concerns the file that is there.
        if (file || KCPIsRegularFile(base + ".DBF")) opened = base + ".DBF";
    }
    if (!file) {
        shapefile_path::refuseFile(opened, "%s", KCPOpenFailureReason(opened).c_str());
        return nullptr;
    }

    // From here on an early return closes the file and frees the handle. Nothing is marked as
    // changed yet, so that close writes nothing.
    DBFInfoPtr dbf(new DBFInfo);
    dbf->file = file;
    dbf->file_length = KCPFileLength(file);
    if (!readHeader(*dbf, opened)) return nullptr;
    dbf->current_buf.assign(dbf->record_length, ' ');
    dbf->code_page = readCodePage(base);
    return dbf.release();
}

DBFInfo* DBFCreate(const std::string& path) {
    const std::string name = path + ".dbf";
    FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) return nullptr;
    // fputc answers the byte it wrote, so 0 means success. The byte only makes the file one byte
    // long; the header later overwrites it.
    const bool written = std::fputc(0, file) == 0;
    if (std::fclose(file) != 0 || !written) return nullptr;
    file = KCPOpenBinaryFile(name, KCPFileAccess::ReadWrite);
    if (!file) return nullptr;

    auto* dbf = new DBFInfo;
    dbf->file = file;
    dbf->file_length = 1;
    // An empty layout has just the deletion flag in a record, and 32 header bytes plus the
    // terminator.
    dbf->record_length = 1;
    dbf->header_length = kFileHeaderSize + 1;
    dbf->current_buf.assign(1, ' ');
    dbf->no_header = 1;
    return dbf;
}

int DBFAddField(DBFInfo* dbf, const std::string& name, char type, int width, int decimals) {
    if (!dbf || width < 1) return -1;
    // Width and decimals each have a single byte in the descriptor.
    width = std::min(width, 255);
    decimals = std::clamp(decimals, 0, 255);
    // Both lengths are 16-bit numbers in the header.
    if (dbf->record_length + width > kMaxLength ||
        dbf->header_length + kDescriptorSize > kMaxLength)
        return -1;
    // The record buffer is about to change its layout.
    if (!dbf->no_header && !DBFFlushRecord(dbf)) return -1;

    // widenRecords must find the records by the old layout after the handle has taken on the new
    // one.
    const int oldHeaderLength = dbf->header_length;
    const int oldRecordLength = dbf->record_length;
    appendField(*dbf, makeDescriptor(name, type, width, decimals).data());
    dbf->record_length += width;
    dbf->header_length += kDescriptorSize;
    // The buffer no longer holds a record, so the next load reads the file and a flush has nothing
    // to write.
    dbf->current_record = -1;
    dbf->current_modified = 0;
    dbf->current_buf.assign(dbf->record_length, ' ');

    // DBFWriteAttribute writes the header before it appends a record, so while no_header is set
    // there are no records to move and only the handle changes.
    if (!dbf->no_header) {
        if (!widenRecords(*dbf, oldHeaderLength, oldRecordLength, dbf_field::emptyCharacter(type)))
            return -1;
        // Setting the flag makes DBFUpdateHeader write the whole header, not just the count. This
        // must follow the move, as the longer header covers the place where the first record
        // began.
        dbf->no_header = 1;
        DBFUpdateHeader(dbf);
    }
    return dbf->field_count - 1;
}

int DBFGetFieldInfo(const DBFInfo* dbf, int field, std::string* name) {
    if (!dbf || field < 0 || field >= dbf->field_count) return -1;
    if (name) {
        const char* text = reinterpret_cast<const char*>(dbf->header.data()) +
                           std::size_t(field) * kDescriptorSize;
        *name = std::string(text, strnlen(text, kMaxNameLength + 1));
    }
    const char type = dbf->field_type[field];
    // Up to 10 characters without decimals count as an integer. Such a field can still exceed an
    // int, as 9999999999 does, so readers have to limit the number.
    if (type == 'N' || type == 'F')
        return dbf->field_decimals[field] > 0 || dbf->field_size[field] > 10 ? DBF_DOUBLE
                                                                             : DBF_INTEGER;
    if (type == 'L') return DBF_LOGICAL;
    // A 'D' field ends up here too and is reported as text, although DBFWriteAttribute takes a
    // number for it.
    return DBF_STRING;
}

int DBFGetFieldIndex(const DBFInfo* dbf, const std::string& name) {
    if (!dbf) return -1;
    const std::string wanted = upperCased(name.substr(0, kMaxNameLength));
    std::string fieldName;
    for (int i = 0; i < dbf->field_count; ++i) {
        DBFGetFieldInfo(dbf, i, &fieldName);
        if (upperCased(fieldName.substr(0, kMaxNameLength)) == wanted) return i;
    }
    return -1;
}

int DBFLoadRecord(DBFInfo* dbf, int record) {
    if (!dbf || record < 0 || record >= dbf->record_count) return 0;
    // The buffer may hold changes not yet written, which a fresh read would lose.
    if (dbf->current_record == record) return 1;
    // Changes to the previous record exist only in the buffer, so they must reach the file before
    // it is refilled.
    if (!DBFFlushRecord(dbf)) return 0;
    // Rows are read through the handle's window: a walk over the table in
    // order costs a few reads per megabyte, not one per row.
    const unsigned char* bytes =
        dbf->window.read(dbf->file, recordOffset(*dbf, record), dbf->current_buf.size());
    if (!bytes) {
        // With no current record, the next load cannot mistake the buffer for a record already
        // read.
        dbf->current_record = -1;
        return 0;
    }
    std::copy(bytes, bytes + dbf->current_buf.size(), dbf->current_buf.begin());
    dbf->current_record = record;
    return 1;
}

int DBFFlushRecord(DBFInfo* dbf) {
    if (!dbf) return 0;
    // Having nothing to write counts as success.
    if (!dbf->current_modified || dbf->current_record < 0) return 1;
    dbf->current_modified = 0;
    const bool written = writeAt(*dbf, recordOffset(*dbf, dbf->current_record),
                                 dbf->current_buf.data(), dbf->current_buf.size());
    return std::fflush(dbf->file) == 0 && written ? 1 : 0;
}

void DBFWriteHeader(DBFInfo* dbf) {
    if (!dbf || !dbf->no_header) return;
    dbf->no_header = 0;
    unsigned char header[kFileHeaderSize] = {3, 95, 7, 26};
    KCPPutInt32LE(header + 4, dbf->record_count);
    // The lengths come from 16-bit fields or pass the limit in DBFAddField, so the casts lose
    // nothing.
    KCPPutUInt16LE(header + 8, static_cast<std::uint16_t>(dbf->header_length));
    KCPPutUInt16LE(header + 10, static_cast<std::uint16_t>(dbf->record_length));
    // The language driver byte of an opened table is kept: it may be the
    // only record of the table's encoding.
    header[29] = static_cast<unsigned char>(dbf->language_driver);
    writeAt(*dbf, 0, header, kFileHeaderSize);
    writeAt(*dbf, kFileHeaderSize, dbf->header.data(), dbf->header.size());
    const std::int64_t descriptorsEnd = kFileHeaderSize + std::int64_t(dbf->header.size());
    // The terminator is written only where the header has room. Two fields end at byte 96, so a
    // length of 97 gets it, while in an opened table with a length of 96 it would overwrite the
    // first record.
    if (dbf->header_length > descriptorsEnd) writeAt(*dbf, descriptorsEnd, &kHeaderTerminator, 1);
}

void DBFUpdateHeader(DBFInfo* dbf) {
    if (!dbf) return;
    // This does nothing unless no_header is set, so the count is written separately below.
    DBFWriteHeader(dbf);
    DBFFlushRecord(dbf);
    unsigned char count[4];
    KCPPutInt32LE(count, dbf->record_count);
    writeAt(*dbf, 4, count, sizeof count);
    std::fflush(dbf->file);
    dbf->updated = 0;
}

void DBFFlush(DBFInfo* dbf) {
    if (!dbf) return;
    if (dbf->no_header) DBFWriteHeader(dbf);
    DBFFlushRecord(dbf);
    if (dbf->updated) DBFUpdateHeader(dbf);
}

// Failures while closing are not reported. A caller that must know whether the table is complete
// has to call DBFFlush and look at write_failed first, since the handle is gone afterwards.
void DBFClose(DBFInfo* dbf) {
    if (!dbf) return;
    if (dbf->file) {
        DBFFlush(dbf);
        std::fclose(dbf->file);
    }
    delete dbf;
}
