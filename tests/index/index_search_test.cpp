// Searching real tables through their attribute indexes: every where
// clause below must find through the index exactly the records a scan of
// the table finds, and those GDAL/OGR's own attribute filter finds.

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <memory>

#include "data/index/attribute_index.h"
#include "data/index/btree_list_file.h"
#include "data/index/where_parser.h"
#include "data/shapefile/dbf_row.h"
#include "index_test_support.h"

namespace {

// OGR's LIKE is case-sensitive; its ILIKE is the LIKE of our filters.
std::string ogrWhere(std::string where) {
    for (std::size_t at = where.find(" LIKE "); at != std::string::npos;
         at = where.find(" LIKE ", at + 7))
        where.replace(at, 6, " ILIKE ");
    return where;
}

// A table copied into a scratch folder, with indexes on some of its fields.
struct IndexedTable {
    IndexedTable(const char* name, std::vector<const char*> indexedFields) {
        path = copyTestFile(folder, std::string(name) + ".dbf");
        table.reset(DBFOpen(path, "dbf"));
        dataSet = std::make_unique<KTableDataSet>(table.get());
        for (const char* field : indexedFields) {
            built &=
                buildAttributeIndex(
                    indexFile, folder.file(std::string(name) + ".kai"), field, table->record_count,
                    tableValueReader(table.get(), dataSet->getFieldIndex(field))) == 1;
        }
    }

    ScratchFolder folder;
    std::string path;
    DBFInfoPtr table;
    std::unique_ptr<KTableDataSet> dataSet;
    KIndexFile indexFile;
    bool built = true;
};

// Each table is indexed the first time a search asks for it: CTest runs
// every search in a process of its own, and the counties' indexes take
// seconds to build.
IndexedTable& table(const std::string& name) {
    if (name == "nc") {
        static IndexedTable nc("nc", {"NAME", "CRESS_ID", "BIR74"});
        return nc;
    }
    static IndexedTable counties("us_counties", {"STATE", "NAME"});
    return counties;
}

// The records of the table whose rows pass the filter.
std::vector<int> scan(IndexedTable& indexed, const KAttributeFilter& filter) {
    std::vector<int> passing;
    for (int record = 0; record < indexed.table->record_count; ++record) {
        const auto row = DBFReadRow(indexed.table.get(), record);
        if (row && filter.evaluate(indexed.dataSet.get(), *row)) passing.push_back(record);
    }
    return passing;
}

// The records GDAL/OGR's attribute filter keeps; the FID of a dBASE record
// is its index.
std::vector<int> ogrScan(const std::string& path, const char* where) {
    std::vector<int> passing;
    GDALDatasetH dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!dataset) return passing;
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    if (OGR_L_SetAttributeFilter(layer, where) == OGRERR_NONE) {
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            passing.push_back(static_cast<int>(OGR_F_GetFID(feature)));
            OGR_F_Destroy(feature);
        }
    }
    GDALClose(dataset);
    return passing;
}

struct SearchCase {
    const char* table;
    const char* where;
    // Every leaf is answered by an index.
    bool exact;
    // OGR folds case when it compares texts for equality, and its "_"
    // matches one byte where ours matches one character.
    bool sameInOgr = true;
};

void PrintTo(const SearchCase& search, std::ostream* out) {
    *out << search.table << ": " << search.where;
}

class IndexSearchTest : public ::testing::TestWithParam<SearchCase> {
protected:
    static void SetUpTestSuite() { GDALAllRegister(); }
};

TEST_P(IndexSearchTest, IndexFindsWhatAScanFinds) {
    IndexedTable& indexed = table(GetParam().table);
    ASSERT_TRUE(indexed.built && indexed.indexFile);
    std::string error;
    const std::unique_ptr<KFieldFilter> filter = KParseWhereClause(GetParam().where, error);
    ASSERT_TRUE(filter) << error;

    KBTreeListFile indexList(indexed.indexFile.get());
    int usable = 0, exact = 0;
    filter->planIndex(indexed.dataSet.get(), &indexList, usable, exact);
    EXPECT_EQ(usable, 1);
    EXPECT_EQ(exact, GetParam().exact ? 1 : 0);

    std::vector<int> candidates;
    const int count = filter->searchIndex(indexed.dataSet.get(), &indexList, candidates);
    EXPECT_EQ(count, static_cast<int>(candidates.size()));
    // What a data set keeps: the candidates, tested row by row unless exact.
    std::vector<int> found;
    for (int record : candidates) {
        const auto row = DBFReadRow(indexed.table.get(), record);
        if (exact || (row && filter->evaluateRow(indexed.dataSet.get(), &indexList, *row)))
            found.push_back(record);
    }
    const std::vector<int> scanned = scan(indexed, *filter);
    EXPECT_EQ(found, scanned);
    if (exact) {
        EXPECT_EQ(candidates, scanned) << "an exact answer needs no row test";
    }
    if (GetParam().sameInOgr) {
        EXPECT_EQ(scanned, ogrScan(indexed.path, ogrWhere(GetParam().where).c_str()));
    }
}

const SearchCase kSearches[] = {
    // Text field.
    {"nc", "NAME = 'Ashe'", true},
    {"nc", "NAME = 'ashe'", true, false},
    {"nc", "NAME = 'Nowhere'", true},
    {"nc", "NAME < 'C'", true},
    {"nc", "NAME >= 'Wake'", true},
    {"nc", "NAME > 'Ashe' AND NAME <= 'Bladen'", true},
    {"nc", "NAME <> 'Ashe'", true},
    {"nc", "NAME LIKE 'c%'", true},
    {"nc", "NAME LIKE '%an%'", true},
    {"nc", "NAME LIKE '_a%n'", true},
    // Integer field.
    {"nc", "CRESS_ID = 5", true},
    {"nc", "CRESS_ID = 5.5", true},
    {"nc", "CRESS_ID < 10", true},
    {"nc", "CRESS_ID > 95", true},
    {"nc", "CRESS_ID >= 95", true},
    {"nc", "CRESS_ID <= 3 OR CRESS_ID > 97", true},
    {"nc", "CRESS_ID <> 50", true},
    {"nc", "CRESS_ID > -1000", true},
    // Double field.
    {"nc", "BIR74 = 1091", true},
    {"nc", "BIR74 > 10000", true},
    {"nc", "BIR74 <= 500.5", true},
    {"nc", "BIR74 >= 2000 AND BIR74 < 3000 AND NAME LIKE 'B%'", true},
    {"nc", "(CRESS_ID < 20 OR CRESS_ID > 80) AND BIR74 > 5000", true},
    {"nc", "CRESS_ID < 20 OR CRESS_ID > 80 AND BIR74 > 5000", true},
    // Fields without an index: candidates to test row by row.
    {"nc", "AREA < 0.1", false},
    {"nc", "AREA < 0.1 AND CRESS_ID < 50", false},
    {"nc", "AREA < 0.1 OR NAME = 'Ashe'", false},
    // Many records per value: record-number trees several levels deep.
    {"us_counties", "STATE = 'Texas'", true},
    {"us_counties", "STATE = 'Texas' OR STATE = 'Georgia'", true},
    {"us_counties", "STATE > 'Texas'", true},
    {"us_counties", "STATE = 'Texas' AND NAME LIKE 'B%'", true},
    {"us_counties", "NAME = 'Washington'", true},
    {"us_counties", "NAME LIKE 'Do_a%'", true, false},
    {"us_counties", "STATE <= 'Alaska' AND GEOID >= '02100'", false},
};

INSTANTIATE_TEST_SUITE_P(Queries, IndexSearchTest, ::testing::ValuesIn(kSearches));

}  // namespace
