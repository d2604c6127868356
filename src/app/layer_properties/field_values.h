#pragma once
// Reading the values of one attribute field, feature by feature, and what
// the render pages need to handle them: their text and a quick test of
// whether a value is already in a list.

#include <cstddef>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "kcp/kref.h"
#include "layer_properties/text_set.h"

class KData;
class KFeatureCursor;
class KFeatureDataSet;

// Walks the field's values over every feature of the data set, in feature
// order. A feature without a value is passed over: it does not end the walk.
class CFieldValueWalk {
public:
    // No data set, no features or a field out of range walk nothing.
    CFieldValueWalk(KFeatureDataSet* dataSet, int field);
    ~CFieldValueWalk();

    // The next value (the caller owns it), or none at the end.
    KData* next();
    // Features to walk, and features walked so far.
    int count() const { return m_count; }
    int done() const { return m_done; }

private:
    KRef<KFeatureCursor> m_cursor;
    int m_field;
    int m_count = 0;
    int m_done = 0;
};

// A value as the render pages show it: integers "%d", doubles "%f", texts
// as they are; empty for a value of another type (or none).
std::string FormatValueText(const KData* value);

// A set of values that answers "is an equal value in it?" as KData's
// isEqual judges it (same type; doubles within 1e-13; texts exactly)
// without comparing against every member.
class CValueSet {
public:
    // Adds the value unless an equal one is in the set; true when added.
    // Values of other types (and none) are never added.
    bool insert(const KData* value);
    bool contains(const KData* value) const;
    void clear();
    std::size_t size() const { return m_size; }

private:
    std::unordered_set<int> m_integers;
    std::multiset<double> m_doubles;
    CTextSet m_texts;
    bool m_hasAbsentText = false;
    std::size_t m_size = 0;
};

// The set of the values in a list.
CValueSet MakeValueSet(const std::vector<KRef<KData>>& values);

// The order in which the render pages list values: numbers by their value
// (9 before 10), texts by their text ignoring case and then by case, the
// absent text first; values of other types (and none) after all others.
bool ValueComesBefore(const KData* a, const KData* b);
// Sorts the values in that order, keeping equals in the order given.
void SortValues(std::vector<KRef<KData>>& values);
