/*
 * Derives table fields from a source's values and then writes those values as rows. The order of
 * calls matters: construct from the source, measure every feature, add the fields once, then
 * append the rows. Widths only grow while measuring, so the final layout fits the widest value
 * seen, within the table's limits. Field i of the source is also entry i of m_fields and column i
 * of the table.
 */
#include "data/ksp/ksp_table_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "data/feature.h"
#include "data/feature_data_set.h"
#include "kcp/kdata.h"

namespace {

constexpr int kMaxDecimals = 15;
// Width of the "Id" field of a source without fields.
constexpr int kIdWidth = 10;
// The table format stores widths in one byte; texts stop one short of it.
constexpr int kMaxNumberWidth = 255;
constexpr int kMaxTextWidth = 254;

std::string fieldName(const KFeatureDataSet& source, int index) {
    // Unnamed fields are numbered from 1, so index 0 becomes FIELD1.
    if (const char* name = source.getFieldName(index)) return name;
    return "FIELD" + std::to_string(index + 1);
}

}  // namespace

KKspTableLayout::KKspTableLayout(const KFeatureDataSet& source) {
    for (int i = 0; i < source.getFieldCount(); ++i) {
        m_fields.push_back({fieldName(source, i), source.getFieldType(i)});
    }
    if (m_fields.empty()) {
        m_fields.push_back({"Id", KDT_Integer, kIdWidth});
        m_recordNumbers = true;
    }
}

void KKspTableLayout::measure(const KFeature& feature) {
    if (m_recordNumbers) return;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        Field& field = m_fields[i];
        const KData* value = feature.getValue(static_cast<int>(i));
        // Values of another type are left out of the widths because appendRow stores them as
        // empty.
        if (!value || value->getType() != field.type) continue;
        if (field.type == KDT_Integer) {
            // The minus sign counts as a character: -120 needs width 4.
            const int length = static_cast<int>(
                std::to_string(static_cast<const KDataInt*>(value)->getValue()).size());
            field.width = std::max(field.width, length);
        } else if (field.type == KDT_Double) {
            measureDouble(field, static_cast<const KDataDouble*>(value)->getValue());
        } else if (field.type == KDT_String) {
            const char* text = static_cast<const KDataString*>(value)->getValue();
            const int length = text ? static_cast<int>(std::strlen(text)) : 0;
            // The current width is the lower bound, so a shorter text never shrinks the field. It
            // starts at 1 and stays within 254, which keeps the clamp's bounds in order; a text of
            // 300 bytes gives 254.
            field.width = std::clamp(length, field.width, kMaxTextWidth);
        }
    }
}

// The shortest fixed text that reads back as the same double tells how many
// decimals the value needs. When they have to be cut, rounding may carry
// into one more digit before the point.
void KKspTableLayout::measureDouble(Field& field, double value) {
    if (!std::isfinite(value)) return;
    // Fixed notation can be long: the largest doubles have 309 digits before the point, the
    // smallest need 324 decimals.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return;
    const std::string_view shown(text, result.ptr - text);
    const std::size_t point = shown.find('.');
    // A sign is part of this width: -12.5 gives 3 before the point and 1 decimal.
    int integerWidth = static_cast<int>(point == std::string_view::npos ? shown.size() : point);
    int decimals = point == std::string_view::npos ? 0 : static_cast<int>(shown.size() - point - 1);
    // For example, 0.30000000000000004 has 17 decimals; it is cut to 15 and its integer width goes
    // from 1 to 2.
    if (decimals > kMaxDecimals) {
        decimals = kMaxDecimals;
        integerWidth += 1;
    }
    field.width = std::max(field.width, integerWidth);
    // The two maxima may come from different values: 1234.5 and 0.125 together give width 4 and 3
    // decimals, a field of 8 characters with the point.
    field.decimals = std::max(field.decimals, decimals);
}

bool KKspTableLayout::addFields(DBFInfo* dbf) const {
    for (const Field& field : m_fields) {
        int added = -1;
        if (field.type == KDT_Integer) {
            added = DBFAddField(dbf, field.name, 'N', field.width, 0);
        } else if (field.type == KDT_Double) {
            // Digits before the point take precedence, and decimals get the room left, but at
            // least 1. Width 250 with 10 decimals leaves 255 - 250 - 1 = 4, for a full width of
            // 255. The clamp relies on field.decimals starting at 1.
            const int decimals = std::clamp(kMaxNumberWidth - field.width - 1, 1, field.decimals);
            const int width = std::min(field.width + 1 + decimals, kMaxNumberWidth);
            added = DBFAddField(dbf, field.name, 'N', width, decimals);
        } else if (field.type == KDT_String) {
            added = DBFAddField(dbf, field.name, 'C', field.width, 0);
        } else {
            added = DBFAddField(dbf, field.name, 'L', 1, 0);
        }
        if (added < 0) return false;
    }
    return true;
}

void KKspTableLayout::appendRow(DBFInfo* dbf, const KFeature& feature) const {
    // Fixed before the first write, so all fields of the feature land in the same row even as the
    // table's count grows.
    const int record = dbf->record_count;
    if (m_recordNumbers) {
        DBFWriteAttribute(dbf, double(record), 0, record);
        return;
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const int type = m_fields[i].type;
        const KData* value = feature.getValue(static_cast<int>(i));
        // Stays without a value for a missing value, a type mismatch, a null text or a field of
        // another kind; the write below still happens and marks the field empty.
        std::optional<DBFValue> stored;
        if (value && value->getType() == type) {
            if (type == KDT_Integer)
                stored = double(static_cast<const KDataInt*>(value)->getValue());
            if (type == KDT_Double) stored = static_cast<const KDataDouble*>(value)->getValue();
            if (type == KDT_String) {
                const char* text = static_cast<const KDataString*>(value)->getValue();
                if (text) stored = std::string_view(text);
            }
        }
        DBFWriteAttribute(dbf, stored, static_cast<int>(i), record);
    }
}
