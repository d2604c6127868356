#pragma once
// KUniqueValueIndex: finds the entry of a unique-value render whose value
// equals a given one, by the rule of KData::isEqual (same type; integers and
// texts exactly, doubles within 1e-13), in logarithmic time, so that a
// render of many values loads and draws in O(n log n). When several entries
// are equal to the value (doubles a little apart), the first in entry order
// is the one found, as a walk over the entries would find it.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kcp/kref.h"

class KData;

class KUniqueValueIndex {
public:
    // Entry index of the value, or -1.
    int find(const KData* value) const;
    // Records the value as the entry at the index (the next one).
    void add(const KData* value, int index);
    // Indexes the values afresh, entry i being values[i].
    void rebuild(const std::vector<KRef<KData>>& values);

private:
    std::unordered_map<int, int> m_integers;
    std::map<std::optional<std::string>, int> m_texts;
    std::multimap<double, int> m_doubles;
    // Kept to confirm a double candidate by the values' own rule.
    std::vector<const KData*> m_values;
};
