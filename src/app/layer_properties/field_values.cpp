/*
 * Reads one field's values through a cursor and gives the means to show, compare and order them.
 * CFieldValueWalk hands out the values one at a time, CValueSet finds duplicates among them, and
 * SortValues puts a list in display order. Integers, doubles and texts are handled separately
 * throughout; a missing value or one of another type has no text, is never a set member and sorts
 * last.
 */
#include "layer_properties/field_values.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "kcp/kdata.h"

namespace {

// Doubles closer than this count as equal. From 512 upwards neighbouring doubles lie about 1.1e-13
// or more apart, so there only identical numbers match.
constexpr double kTolerance = 1e-13;

// What a value is sorted by: its rank (numbers, then texts, then the rest),
// then its number or its text.
struct CSortKey {
    int rank = 2;
    double number = 0.0;
    QString text;
};

// A missing value and one of another type keep rank 2 and an empty text, so they all compare as
// equal.
CSortKey sortKey(const KData* value) {
    CSortKey key;
    if (!value) return key;
    switch (value->getType()) {
        case KDT_Integer:
            key.rank = 0;
            key.number = static_cast<const KDataInt*>(value)->getValue();
            break;
        case KDT_Double:
            key.rank = 0;
            key.number = static_cast<const KDataDouble*>(value)->getValue();
            break;
        case KDT_String:
            key.rank = 1;
            key.text = QString::fromLocal8Bit(static_cast<const KDataString*>(value)->getValue());
            break;
        default:
            break;
    }
    return key;
}

bool keyComesBefore(const CSortKey& a, const CSortKey& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.rank == 0) {
        // NaN, which orders against nothing, goes after every number.
        if (std::isnan(a.number) || std::isnan(b.number)) {
            // Two NaNs give false both ways and so count as equal, which keeps the order
            // consistent, as the sort requires.
            return !std::isnan(a.number) && std::isnan(b.number);
        }
        return a.number < b.number;
    }
    // Case decides only between texts that are otherwise alike: "ABC" and "abc" tie at first, then
    // "ABC" goes ahead because capitals have the lower codes.
    const int folded = a.text.compare(b.text, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.text.compare(b.text) < 0;
}

}  // namespace

// Each early return leaves m_count at 0, so next() answers none without touching the cursor.
CFieldValueWalk::CFieldValueWalk(KFeatureDataSet* dataSet, int field) : m_field(field) {
    if (!dataSet || field < 0 || field >= dataSet->getFieldCount()) return;
    m_cursor.reset(dataSet->query(nullptr, nullptr));
    if (!m_cursor) return;
    m_cursor->reset();
    m_count = m_cursor->getCount();
}

// Defined here, where KFeatureCursor is a complete type; the header only declares it.
CFieldValueWalk::~CFieldValueWalk() = default;

KData* CFieldValueWalk::next() {
    // The cursor answers none both at the end and for a feature without a
    // value; the count tells the two apart.
    while (m_done < m_count) {
        // Features are counted, not values: with 5 features of which 2 have no value, the walk
        // returns 3 values and done() ends at 5.
        ++m_done;
        if (KData* value = m_cursor->nextValue(m_field)) return value;
    }
    return nullptr;
}

std::string FormatValueText(const KData* value) {
    if (!value) return {};
    char text[64];
    switch (value->getType()) {
        case KDT_Integer:
            std::snprintf(text, sizeof text, "%d", static_cast<const KDataInt*>(value)->getValue());
            return text;
        case KDT_Double: {
            // "%f" of a large double is long; ask for the length first.
            const double number = static_cast<const KDataDouble*>(value)->getValue();
            // 1e308 takes 316 characters (309 digits, the point and 6 decimals), far beyond the 64
            // of the buffer above.
            const int length = std::snprintf(nullptr, 0, "%f", number);
            std::string formatted(std::size_t(length > 0 ? length : 0), '\0');
            // The extra 1 is for the closing null, which falls on the string's own terminator.
            std::snprintf(formatted.data(), formatted.size() + 1, "%f", number);
            return formatted;
        }
        case KDT_String: {
            const char* string = static_cast<const KDataString*>(value)->getValue();
            return string ? string : std::string();
        }
        default:
            return {};
    }
}

// Each type has its own store, so the integer 1 and the double 1.0 are two members.
bool CValueSet::insert(const KData* value) {
    if (!value) return false;
    bool added = false;
    switch (value->getType()) {
        case KDT_Integer:
            added = m_integers.insert(static_cast<const KDataInt*>(value)->getValue()).second;
            break;
        case KDT_Double: {
            // NaN equals nothing, itself included: it need not be kept.
            const double number = static_cast<const KDataDouble*>(value)->getValue();
            // The first of several close doubles stands for the rest: after 1.0, a value 5e-14
            // larger is refused. NaN is never found, so each one inserted returns true and raises
            // the size, though it is not stored.
            added = !contains(value);
            if (added && !std::isnan(number)) m_doubles.insert(number);
            break;
        }
        case KDT_String:
            if (const char* text = static_cast<const KDataString*>(value)->getValue()) {
                added = m_texts.insert(text);
            } else {
                // One flag stands for all null texts: the first is added, later ones are
                // duplicates.
                added = !m_hasAbsentText;
                m_hasAbsentText = true;
            }
            break;
        default:
            break;
    }
    if (added) ++m_size;
    return added;
}

bool CValueSet::contains(const KData* value) const {
    if (!value) return false;
    switch (value->getType()) {
        case KDT_Integer:
            return m_integers.count(static_cast<const KDataInt*>(value)->getValue()) > 0;
        case KDT_Double: {
            const double number = static_cast<const KDataDouble*>(value)->getValue();
            if (std::isnan(number)) return false;
            // The set is ordered, so the search jumps to the lowest possible match and stops past
            // the highest; only numbers within the tolerance window are looked at.
            for (auto it = m_doubles.lower_bound(number - kTolerance);
                 it != m_doubles.end() && *it <= number + kTolerance; ++it) {
                if (std::fabs(*it - number) < kTolerance) return true;
            }
            return false;
        }
        case KDT_String: {
            const char* text = static_cast<const KDataString*>(value)->getValue();
            return text ? m_texts.contains(text) : m_hasAbsentText;
        }
        default:
            return false;
    }
}

void CValueSet::clear() {
    m_integers.clear();
    m_doubles.clear();
    m_texts.clear();
    m_hasAbsentText = false;
    m_size = 0;
}

CValueSet MakeValueSet(const std::vector<KRef<KData>>& values) {
    CValueSet set;
    for (const KRef<KData>& value : values) set.insert(value.get());
    return set;
}

// Makes both keys anew at each call; for a whole list SortValues is cheaper.
bool ValueComesBefore(const KData* a, const KData* b) {
    return keyComesBefore(sortKey(a), sortKey(b));
}

void SortValues(std::vector<KRef<KData>>& values) {
    // Each value's text is made once, not at every comparison.
    std::vector<CSortKey> keys;
    keys.reserve(values.size());
    for (const KRef<KData>& value : values) keys.push_back(sortKey(value.get()));
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Sorts positions rather than values, so the keys stay in step with the list: for 10, "b", 9
    // the order becomes 2, 0, 1, which yields 9, 10, "b".
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return keyComesBefore(keys[a], keys[b]);
    });
    std::vector<KRef<KData>> sorted;
    sorted.reserve(values.size());
    // Each position occurs once in the order, so no value is moved from twice.
    for (const std::size_t index : order) sorted.push_back(std::move(values[index]));
    values = std::move(sorted);
}
