/*
 * Stores distinct texts back to back in m_texts, with an entry for each and a hash table that
 * leads to the entries. Both insert and contains go through position, which stops at the text or
 * at a free place.
 */
#include "layer_properties/text_set.h"

#include <functional>

namespace {

std::size_t hashOf(std::string_view text) {
    return std::hash<std::string_view>()(text);
}

}  // namespace

bool CTextSet::insert(std::string_view text) {
    // Grown before looking, so the position found stays valid.
    if (2 * (m_entries.size() + 1) > m_table.size()) grow();
    const std::size_t hash = hashOf(text);
    const std::size_t at = position(text, hash);
    if (m_table[at] != 0) return false;
    m_entries.push_back({hash, m_texts.size(), text.size()});
    m_texts.append(text);
    // The size after push_back is the new entry's index plus one, which keeps 0 free to mean an
    // empty position.
    m_table[at] = m_entries.size();
    return true;
}

bool CTextSet::contains(std::string_view text) const {
    // An empty table must not reach position: its mask would wrap round and index nothing.
    return !m_table.empty() && m_table[position(text, hashOf(text))] != 0;
}

void CTextSet::clear() {
    m_table.clear();
    m_entries.clear();
    m_texts.clear();
}

// Linear probing from the hash's position; the table always has an empty
// position, so the walk ends.
std::size_t CTextSet::position(std::string_view text, std::size_t hash) const {
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::size_t number = m_table[at];
        if (number == 0) return at;
        const CEntry& entry = m_entries[number - 1];
        // Different texts can share a hash, so the text itself decides.
        if (entry.hash == hash && textOf(entry) == text) return at;
    }
}

std::string_view CTextSet::textOf(const CEntry& entry) const {
    return std::string_view(m_texts).substr(entry.start, entry.length);
}

void CTextSet::grow() {
    // With 16 positions, the ninth text needs 2 * 9 = 18, so the table grows to 32.
    m_table.assign(m_table.empty() ? 16 : 2 * m_table.size(), 0);
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t number = 1; number <= m_entries.size(); ++number) {
        std::size_t at = m_entries[number - 1].hash & mask;
        while (m_table[at] != 0) at = (at + 1) & mask;
        m_table[at] = number;
    }
}
