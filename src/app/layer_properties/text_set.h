#pragma once
// CTextSet: a set of texts for telling, value after value, whether a text
// has been seen. The texts are kept one after another in one buffer and
// found through an open-addressing table of entry numbers, so adding
// thousands of texts costs no allocation each, and a lookup touches the
// table, one entry and the text itself.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CTextSet {
public:
    // Adds the text unless it is in the set; true when added.
    bool insert(std::string_view text);
    bool contains(std::string_view text) const;
    void clear();
    std::size_t size() const { return m_entries.size(); }

private:
    struct CEntry {
        std::size_t hash;
        std::size_t start;
        std::size_t length;
    };

    // The table position holding the text, or the empty one where it
    // would go.
    std::size_t position(std::string_view text, std::size_t hash) const;
    std::string_view textOf(const CEntry& entry) const;
    // Doubles the table (at least 16 positions) and places every entry anew.
    void grow();

    // Entry number + 1 per position, 0 for an empty one; a power of two
    // long, at most half full.
    std::vector<std::size_t> m_table;
    std::vector<CEntry> m_entries;
    std::string m_texts;
};
