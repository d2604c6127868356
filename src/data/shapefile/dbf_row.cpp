/*
 * Turns the fields of a table record into new KData objects. DBFReadRow loads the record once, so
 * DBFReadValue finds it current for each field and picks a string, an int or a double by the
 * field's kind. A null entry stands for a logical field, an absent number or a failed read.
 */
#include "data/shapefile/dbf_row.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// The integer a number is truncated to; numbers beyond the int range give
// its nearest end, and what is not a number gives 0.
int truncatedToInt(double number) {
    if (std::isnan(number)) return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // Limits come before the cast, which is undefined outside the int range: 9999999999 gives
    // 2147483647.
    if (number <= low) return std::numeric_limits<int>::min();
    if (number >= high) return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

KData* stringValue(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    // Blanks at the end are padding, but a text of blanks only keeps one and so differs from an
    // empty text.
    const std::size_t length =
        end == std::string_view::npos ? std::min<std::size_t>(1, text.size()) : end + 1;
    return new KDataString(std::string(text.substr(0, length)).c_str());
}

}  // namespace

KData* DBFReadValue(DBFInfo* dbf, int field, int record) {
    const int kind = DBFGetFieldInfo(dbf, field, nullptr);
    if (kind < 0 || kind == DBF_LOGICAL) return nullptr;
    const std::optional<DBFValue> value =
        DBFReadAttribute(dbf, record, field, kind == DBF_STRING ? 'C' : 'N');
    if (!value) return nullptr;
    if (kind == DBF_STRING) return stringValue(std::get<std::string_view>(*value));
    // An unknown number is no value, not 0.
    if (DBFIsNumberAbsent(dbf, record, field)) return nullptr;
    const double number = std::get<double>(*value);
    if (kind == DBF_INTEGER) return new KDataInt(truncatedToInt(number));
    return new KDataDouble(number);
}

std::optional<std::vector<KRef<KData>>> DBFReadRow(DBFInfo* dbf, int record) {
    if (!dbf || !DBFLoadRecord(dbf, record)) return std::nullopt;
    std::vector<KRef<KData>> row(dbf->field_count);
    for (int field = 0; field < dbf->field_count; ++field)
        row[field].reset(DBFReadValue(dbf, field, record));
    return row;
}
