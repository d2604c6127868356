#include <algorithm>
#include <cstring>

#include "data/shapefile/dbf_field_p.h"
#include "data/shapefile/dbf_file.h"

namespace {

bool isNumericType(char type) {
    return type == 'D' || type == 'F' || type == 'N';
}

bool fieldInRange(const DBFInfo* dbf, int field) {
    return dbf && field >= 0 && field < dbf->field_count;
}

// Copies the field's bytes into work_field and terminates them.
const char* copyField(DBFInfo& dbf, int field) {
    const int width = dbf.field_size[field];
    if (dbf.work_field_length < width + 1) {
        dbf.work_field_length = width + 100;
        dbf.work_field.resize(dbf.work_field_length);
    }
    std::memcpy(dbf.work_field.data(), dbf.current_buf.data() + dbf.field_offset[field], width);
    dbf.work_field[width] = '\0';
    return dbf.work_field.data();
}

// Writes text into the field, left-aligned and padded with blanks, or cut
// to the width. False when it was cut.
bool putText(unsigned char* to, int width, std::string_view text) {
    const bool fits = static_cast<int>(text.size()) <= width;
    const std::size_t used = fits ? text.size() : width;
    std::memset(to, ' ', width);
    std::memcpy(to, text.data(), used);
    return fits;
}

bool putNumber(unsigned char* to, int width, int decimals, double value) {
    const std::string text = dbf_field::formatNumber(value, width, decimals);
    return putText(to, width, text);
}

// 'T' and 'F' are written as they come; any other value leaves a logical
// field as it was.
void putLogical(unsigned char* to, int width, std::string_view value) {
    if (width >= 1 && !value.empty() && (value[0] == 'T' || value[0] == 'F')) to[0] = value[0];
}

// Makes record current for writing: an index equal to record_count appends
// a blank record.
bool prepareRecord(DBFInfo& dbf, int record) {
    if (record == dbf.record_count) {
        if (!DBFFlushRecord(&dbf)) return false;
        dbf.record_count += 1;
        std::fill(dbf.current_buf.begin(), dbf.current_buf.end(), ' ');
        dbf.current_record = record;
        return true;
    }
    return DBFLoadRecord(&dbf, record) != 0;
}

}  // namespace

std::optional<DBFValue> DBFReadAttribute(DBFInfo* dbf, int record, int field, char kind) {
    if (!fieldInRange(dbf, field) || record < 0 || record >= dbf->record_count) return {};
    if (!DBFLoadRecord(dbf, record)) return {};
    const char* text = copyField(*dbf, field);
    if (kind == 'N') {
        dbf->double_field = dbf_field::parseNumber(text);
        return DBFValue(dbf->double_field);
    }
    return DBFValue(std::string_view(text));
}

bool DBFIsNumberAbsent(DBFInfo* dbf, int record, int field) {
    if (!fieldInRange(dbf, field) || !isNumericType(dbf->field_type[field])) return false;
    if (record < 0 || record >= dbf->record_count || !DBFLoadRecord(dbf, record)) return false;
    return dbf_field::isAbsentNumber(copyField(*dbf, field));
}

int DBFWriteAttribute(DBFInfo* dbf, const std::optional<DBFValue>& value, int field, int record) {
    if (!fieldInRange(dbf, field) || record < 0 || record > dbf->record_count) return 0;
    const char type = dbf->field_type[field];
    // A number belongs to a numeric field, a text to any other.
    if (value && std::holds_alternative<double>(*value) != isNumericType(type)) return 0;

    if (dbf->no_header) DBFWriteHeader(dbf);
    if (!prepareRecord(*dbf, record)) return 0;
    dbf->current_modified = 1;
    dbf->updated = 1;

    unsigned char* to = dbf->current_buf.data() + dbf->field_offset[field];
    const int width = dbf->field_size[field];
    if (!value) {
        std::memset(to, dbf_field::emptyCharacter(type), width);
        return 1;
    }
    if (isNumericType(type))
        return putNumber(to, width, dbf->field_decimals[field], std::get<double>(*value)) ? 1 : 0;
    if (type == 'L') {
        putLogical(to, width, std::get<std::string_view>(*value));
        return 1;
    }
    return putText(to, width, std::get<std::string_view>(*value)) ? 1 : 0;
}
