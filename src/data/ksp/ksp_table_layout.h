#pragma once
// KKspTableLayout: the .kdb fields that hold the attribute values of a
// source data set, sized from the values themselves (the data set interface
// tells field types, not widths).
//
// Integers get 'N' fields as wide as their widest value (the table reads a
// field wider than 10 as doubles, so a field holding -2147483648 comes back
// as a double field); doubles 'N' fields
// with as many decimals as the shortest exact text of any value needs (at
// least 1, at most 15); strings 'C' fields as wide as their longest text (at
// most 254 bytes); fields of other kinds a logical field, which reads back as
// a field of no value type, as in the source. A source without fields gets
// the field "Id" holding the record number, so that the table still has one
// record per feature.

#include <string>
#include <vector>

#include "data/shapefile/dbf_file.h"

class KFeature;
class KFeatureDataSet;

class KKspTableLayout {
public:
    explicit KKspTableLayout(const KFeatureDataSet& source);

    // Widens the fields for the feature's values.
    void measure(const KFeature& feature);
    // Adds the fields to a table without fields; false when the table
    // cannot hold them.
    bool addFields(DBFInfo* dbf) const;
    // Appends the feature's values as the next record; absent values, and
    // values of another type than their field, are written empty.
    void appendRow(DBFInfo* dbf, const KFeature& feature) const;

private:
    struct Field {
        std::string name;
        // Value type code of the source field, 0 for other kinds.
        int type;
        // Widest text (integers, strings) or widest part before the
        // decimal point (doubles).
        int width = 1;
        int decimals = 1;
    };

    void measureDouble(Field& field, double value);

    std::vector<Field> m_fields;
    bool m_recordNumbers = false;
};
