#pragma once
// DBFInfo: an open dBASE III table (.dbf), read and written one record at a
// time through the handle's record buffer.
//
// Texts are bytes as the file holds them: no code page conversion happens
// here. The handle only tells which encoding the table's .cpg names, for
// whoever converts.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/shapefile/shapefile_access.h"
#include "kcp/kcp_window_reader.h"

struct DBFInfo;

// Field kinds answered by DBFGetFieldInfo.
enum { DBF_STRING = 0, DBF_INTEGER = 1, DBF_DOUBLE = 2, DBF_LOGICAL = 3 };

// A value written to a field: a number for 'D', 'F' and 'N' fields, a text
// for every other type.
using DBFValue = std::variant<double, std::string_view>;

// Opens the path's table (its extension replaced by the given one,
// lower-cased, else by "DBF") for reading and writing, or for reading only.
// Null when it is missing (or, for writing, cannot be written: "cannot
// write FILE: reason" goes to the error channel) or its header is bad. The
// caller owns the answer (DBFClose, or a DBFInfoPtr at once).
DBFInfo* DBFOpen(const std::string& path, const std::string& extension,
                 ShapefileAccess access = ShapefileAccess::ReadWrite);

// Creates path + ".dbf" (an extension already in the path stays) with no
// field; the header is written when the first record or DBFFlush needs it.
DBFInfo* DBFCreate(const std::string& path);

// Appends a field; answers its index, or -1 (width below 1, or a record or
// header that the format's 16-bit lengths cannot hold). Existing records
// get the field's empty value.
int DBFAddField(DBFInfo* dbf, const std::string& name, char type, int width, int decimals);

// The field's kind (DBF_STRING ...), -1 when there is no such field; name
// receives the descriptor's name when given.
int DBFGetFieldInfo(const DBFInfo* dbf, int field, std::string* name);

// The first field whose name matches the first 10 characters of the given
// one, both upper-cased; -1 if none.
int DBFGetFieldIndex(const DBFInfo* dbf, const std::string& name);

// kind 'N': the number read from the field's text, any other kind: the text
// itself, untrimmed (valid until the next read). None when the record or
// field is out of range or the record cannot be read.
std::optional<DBFValue> DBFReadAttribute(DBFInfo* dbf, int record, int field, char kind);

// Whether a numeric field of the record holds no number (blank, or filled
// with '*'); false for a number, another kind of field or a record that
// cannot be read.
bool DBFIsNumberAbsent(DBFInfo* dbf, int record, int field);

// Writes a field of a record; record_count appends a record. No value writes
// the field's empty value. 1 on success; 0 when the value was cut to the
// field width (it is still written), has the wrong kind for the field, or
// the record or field is out of range.
int DBFWriteAttribute(DBFInfo* dbf, const std::optional<DBFValue>& value, int field, int record);

// Makes the record current (flushing the previous one). 1, or 0 when it
// cannot be read.
int DBFLoadRecord(DBFInfo* dbf, int record);
// Writes the current record when modified, and flushes the file. 1 or 0.
int DBFFlushRecord(DBFInfo* dbf);
// Writes the file header and field descriptors when no_header is set.
void DBFWriteHeader(DBFInfo* dbf);
// Writes the header if needed, flushes the current record and rewrites the
// record count.
void DBFUpdateHeader(DBFInfo* dbf);
// Brings the file up to date with the handle.
void DBFFlush(DBFInfo* dbf);
// Flushes, closes the file and frees the handle; null is accepted.
void DBFClose(DBFInfo* dbf);

struct DBFInfo {
    FILE* file = nullptr;

    int record_count = 0;
    // Bytes per record, the deletion-flag byte included.
    int record_length = 0;
    // Bytes before the first record.
    int header_length = 0;

    int field_count = 0;
    std::vector<int> field_offset;
    std::vector<int> field_size;
    std::vector<int> field_decimals;
    std::vector<char> field_type;
    // The 32-byte field descriptors, as in the file.
    std::vector<unsigned char> header;

    // The record held in current_buf, -1 for none.
    int current_record = -1;
    int current_modified = 0;
    std::vector<unsigned char> current_buf;

    // The text of the last field read; grown to the field width plus 100.
    int work_field_length = 0;
    std::vector<char> work_field;

    // The header has not been written yet (new file, or fields added).
    int no_header = 0;
    // The record count in the header must be rewritten.
    int updated = 0;
    // The number answered by the last numeric read.
    double double_field = 0;

    // The real length of the file, kept up to date by the writes.
    std::int64_t file_length = 0;
    // The table's .cpg text (for example "UTF-8" or "936"), trimmed; empty
    // when there is none. And the language driver byte of the header.
    std::string code_page;
    int language_driver = 0;
    // Set by any write to the file that failed; never cleared.
    int write_failed = 0;
    // Rows are read through it; every write forgets it.
    KCPWindowReader window;
};

struct DBFInfoCloser {
    void operator()(DBFInfo* dbf) const { DBFClose(dbf); }
};
using DBFInfoPtr = std::unique_ptr<DBFInfo, DBFInfoCloser>;
