/*
 * Integers, texts and doubles are filed in separate containers, and a lookup goes to the one for
 * the asked value's type. rebuild empties them all and calls add in ascending index, so the first
 * of several equal integers or texts keeps its place. m_values holds bare pointers that find
 * follows for doubles, so recorded objects must outlive the lookups.
 */
#include "map/unique_value_index.h"

#include <cmath>

#include "kcp/kdata.h"

namespace {

// Doubles closer than this are equal values (KDataDouble's rule).
constexpr double kTolerance = 1e-13;

// A null text becomes nullopt, a key of its own, because a std::string cannot be built from a null
// pointer.
std::optional<std::string> textOf(const KData& value) {
    const char* text = static_cast<const KDataString&>(value).getValue();
    return text ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

int KUniqueValueIndex::find(const KData* value) const {
    if (!value) return -1;
    switch (value->getType()) {
        case KDT_Integer: {
            const auto found = m_integers.find(static_cast<const KDataInt*>(value)->getValue());
            return found == m_integers.end() ? -1 : found->second;
        }
        case KDT_String: {
            const auto found = m_texts.find(textOf(*value));
            return found == m_texts.end() ? -1 : found->second;
        }
        case KDT_Double: {
            const double number = static_cast<const KDataDouble*>(value)->getValue();
            // NaN bounds would make the loop below walk the whole map.
            if (std::isnan(number)) return -1;
            int first = -1;
            const auto end = m_doubles.upper_bound(number + kTolerance);
            for (auto it = m_doubles.lower_bound(number - kTolerance); it != end; ++it) {
                // The map runs by number, not by entry: with entry 0 at 1.00000000000008 and entry
                // 1 at 1.0, a search for 1.0 meets 1 first and must still answer 0.
                if ((first < 0 || it->second < first) && m_values[it->second]->isEqual(value)) {
                    first = it->second;
                }
            }
            return first;
        }
        default:
            return -1;
    }
}

void KUniqueValueIndex::add(const KData* value, int index) {
    // A null value keeps its slot too, so positions in m_values stay equal to entry indices.
    if (static_cast<std::size_t>(index) >= m_values.size()) m_values.resize(index + 1, nullptr);
    m_values[index] = value;
    if (!value) return;
    switch (value->getType()) {
        case KDT_Integer:
            m_integers.emplace(static_cast<const KDataInt*>(value)->getValue(), index);
            break;
        case KDT_String:
            m_texts.emplace(textOf(*value), index);
            break;
        case KDT_Double: {
            const double number = static_cast<const KDataDouble*>(value)->getValue();
            // A NaN equals nothing, itself included.
            if (!std::isnan(number)) m_doubles.emplace(number, index);
            break;
        }
        default:
            break;
    }
}

void KUniqueValueIndex::rebuild(const std::vector<KRef<KData>>& values) {
    m_integers.clear();
    m_texts.clear();
    m_doubles.clear();
    m_values.clear();
    for (std::size_t i = 0; i < values.size(); ++i) add(values[i].get(), static_cast<int>(i));
}
