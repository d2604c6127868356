#pragma once
// Shared set-up of the attribute index tests: scratch folders, the test
// tables, a data set over a dBASE table for the filters to ask about
// fields, and an independent reader of index files that checks every link
// of the trees while it lists their keys in order.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/attribute_filter.h"
#include "data/feature_data_set.h"
#include "data/index/where_parser.h"
#include "data/index/attribute_index.h"
#include "data/shapefile/dbf_field_names.h"
#include "data/shapefile/dbf_file.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"

// An empty folder under the system's temporary folder, removed with all it
// holds when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Copies tests/data/vector/<name> into the folder; answers the copy's path.
std::string copyTestFile(const ScratchFolder& folder, const std::string& name);

std::vector<unsigned char> readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);

// A reader that answers the values in turn (null entries: no value).
KIndexValueReader intValues(std::vector<int> values);
KIndexValueReader stringValues(std::vector<std::string> values);

// The fields and records of a dBASE table seen as a feature data set, as
// the filters see any data set: field names and types as the shape data set
// gives them, the table's record count. Rows come from
// DBFReadRow. It draws nothing and makes no features or cursors.
class KTableDataSet : public KFeatureDataSet {
public:
    explicit KTableDataSet(DBFInfo* table);

    KLayer* createLayer() override { return nullptr; }
    KRect getEnvelope() const override { return KRect(); }
    KFeatureCursor* query(const KAttributeFilter*, const KSpatialFilter*) override {
        return nullptr;
    }
    KFeature* createFeature() override { return nullptr; }
    int getFeatureCount() const override;
    int getFieldCount() const override;
    int getFieldType(int index) const override;
    const char* getFieldName(int index) const override;
    int getFieldIndex(const char* name) const override;
    KCoordinateReferenceSystem* getCRS() const override { return nullptr; }

private:
    DBFInfo* m_table;
    KDbfFieldNames m_names;
};

// A field filter that counts the rows it is asked to test.
class CountingFilter : public KAttributeFilter {
public:
    explicit CountingFilter(const char* where) {
        std::string error;
        m_filter = KParseWhereClause(where, error);
        if (!m_filter) ADD_FAILURE() << where << ": " << error;
    }

    int evaluate(const KFeatureDataSet* dataSet, std::span<const KRef<KData>> row) const override {
        ++rowsTested;
        return m_filter->evaluate(dataSet, row);
    }
    void planIndex(const KFeatureDataSet* dataSet, KBTreeListFile* indexList, int& usable,
                   int& exact) const override {
        m_filter->planIndex(dataSet, indexList, usable, exact);
    }
    int searchIndex(const KFeatureDataSet* dataSet, KBTreeListFile* indexList,
                    std::vector<int>& records) const override {
        return m_filter->searchIndex(dataSet, indexList, records);
    }
    int evaluateRow(const KFeatureDataSet* dataSet, KBTreeListFile* indexList,
                    std::span<const KRef<KData>> row) const override {
        ++rowsTested;
        return m_filter->evaluateRow(dataSet, indexList, row);
    }

    mutable int rowsTested = 0;

private:
    std::unique_ptr<KFieldFilter> m_filter;
};

// One key of an index as the independent reader found it.
struct DumpedKey {
    KRef<KData> value;
    std::vector<int> records;
};

// The keys of the index entry at entryOffset in ascending order, each with
// its record numbers in ascending order. Fails the running test (and stops
// reading) on any broken link: a node of another index, a wrong parent, a
// key that names another node, children not shared between neighbours,
// leaves at different depths, keys out of order, a node too full or empty.
std::vector<DumpedKey> dumpIndex(FILE* file, int entryOffset);

// Little-endian ints of a file image, for checking and damaging layouts.
int intAt(const std::vector<unsigned char>& bytes, std::size_t offset);
void setIntAt(std::vector<unsigned char>& bytes, std::size_t offset, int value);
