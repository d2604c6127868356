#include "attribute_table/column_sort.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "attribute_table/work_progress.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"

namespace {

// Progress is reported (and cancelling noticed) this often.
constexpr int kReportEvery = 2048;

// The sort key of one value: its kind orders first (absent, number, text).
struct SortKey {
    int kind = 0;
    double number = 0.0;
    std::string text;
};

SortKey keyOf(const KData* value) {
    SortKey key;
    if (!value) return key;
    switch (value->getType()) {
        case KDT_Integer:
            key.kind = 1;
            key.number = static_cast<const KDataInt*>(value)->getValue();
            break;
        case KDT_Double:
            key.kind = 1;
            key.number = static_cast<const KDataDouble*>(value)->getValue();
            break;
        case KDT_String:
            if (const char* text = static_cast<const KDataString*>(value)->getValue()) {
                key.kind = 2;
                key.text = text;
            }
            break;
        default:
            break;
    }
    return key;
}

bool keyLess(const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == 1) {
        // A NaN read from a file sorts after every number, so the order
        // stays a strict weak one.
        if (std::isnan(a.number) || std::isnan(b.number)) {
            return !std::isnan(a.number) && std::isnan(b.number);
        }
        return a.number < b.number;
    }
    // Byte order of unsigned characters, as the engine compares texts.
    return std::lexicographical_compare(
        a.text.begin(), a.text.end(), b.text.begin(), b.text.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
}

// Reads every record's key. anyValue tells whether some value was present:
// when nextValue never answers, the driver may simply not have it.
bool readKeys(KFeatureCursor& cursor, int field, bool byFeature, CWorkProgress& progress,
              std::vector<SortKey>& keys, bool& anyValue) {
    const int count = cursor.getCount();
    keys.assign(count, SortKey());
    anyValue = false;
    cursor.seek(0);
    for (int position = 0; position < count; ++position) {
        if (position % kReportEvery == 0 && !progress.advance(position, count)) return false;
        cursor.seek(position);
        if (byFeature) {
            KRef<KFeature> feature(cursor.nextFeature());
            if (feature && cursor.getPosition() == position + 1) {
                keys[position] = keyOf(feature->getValue(field));
            }
        } else {
            KRef<KData> value(cursor.nextValue(field));
            keys[position] = keyOf(value.get());
        }
        anyValue = anyValue || keys[position].kind != 0;
    }
    return true;
}

}  // namespace

std::optional<std::vector<int>> SortCursorByField(KFeatureCursor& cursor, int field,
                                                  CWorkProgress& progress) {
    std::vector<SortKey> keys;
    bool anyValue = false;
    if (!readKeys(cursor, field, false, progress, keys, anyValue)) return std::nullopt;
    if (!anyValue && !readKeys(cursor, field, true, progress, keys, anyValue)) {
        return std::nullopt;
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keyLess(keys[a], keys[b]); });
    if (!progress.advance(cursor.getCount(), cursor.getCount())) return std::nullopt;
    return order;
}
