#pragma once
// The fields of a dBASE table as the data sets over it present them: names
// upper-cased and looked up the way the table stores them, and the engine's
// value type of each field.

#include <functional>
#include <string>
#include <vector>

#include "data/shapefile/dbf_file.h"

class KDbfFieldNames {
public:
    // Turns a name as the table stores it into the text the data set shows.
    using Decoder = std::function<std::string(const std::string&)>;

    // The names of the table's fields, each decoded (kept as stored when no
    // decoder is given) and upper-cased.
    explicit KDbfFieldNames(DBFInfo* table, const Decoder& decode = {});

    int count() const { return static_cast<int>(m_names.size()); }
    // None when the index is out of range.
    const char* name(int index) const;
    // The first field whose name matches: the wanted name cut to 11
    // characters (blanks at its end dropped when the 11th is one),
    // upper-cased and compared over at most 10 characters. -1 when none.
    int indexOf(const char* name) const;

private:
    std::vector<std::string> m_names;
};

// The value type code (KDT_String, KDT_Integer, KDT_Double) of the table's
// field; 0 for other fields and indexes out of range.
int KDbfFieldValueType(DBFInfo* table, int index);
