// Queries of a shape data set through its attribute index: the set builds,
// finds and drops its .kai file, and a query on indexed fields reads the
// rows of the matching records only.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/shape/shape_data_set.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_driver.h"
#include "data/shape/shape_feature.h"
#include "index_test_support.h"
#include "kcp/kparameters.h"

namespace {

// A filter that, like the framework's base, cannot use an index.
class ScanOnlyFilter : public KAttributeFilter {
public:
    int evaluate(const KFeatureDataSet* dataSet, std::span<const KRef<KData>> row) const override {
        const int field = dataSet->getFieldIndex("CRESS_ID");
        return row[field] && static_cast<const KDataInt*>(row[field].get())->getValue() < 4;
    }
};

class ShapeIndexQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            copyTestFile(folder, std::string("nc") + extension);
        dataSet = openSet();
        ASSERT_TRUE(dataSet);
    }

    KShapeDataSet* openSet() {
        KRef<KParameters> request(new KParameters);
        KDataString dir(folder.path().c_str());
        request->addParameter(&dir, "DIR");
        source = static_cast<KShapeDataSource*>(driver.open(request.get()));
        return source ? static_cast<KShapeDataSet*>(source->openDataSet("nc")) : nullptr;
    }

    // The records the query selects, with the rows tested to select them;
    // every feature is read back to check it is a record the cursor named.
    std::vector<int> query(const char* where, int& rowsTested) {
        CountingFilter filter(where);
        KRef<KFeatureCursor> cursor(dataSet->query(&filter, nullptr));
        rowsTested = filter.rowsTested;
        std::vector<int> records;
        if (!cursor) return records;
        while (KRef<KFeature> feature{cursor->nextFeature()})
            records.push_back(static_cast<KShapeFeature*>(feature.get())->getIndex());
        return records;
    }

    ScratchFolder folder;
    KShapeDriver driver;
    KShapeDataSource* source = nullptr;
    KShapeDataSet* dataSet = nullptr;
};

TEST_F(ShapeIndexQueryTest, IndexedQueryReadsOnlyTheMatchingRecords) {
    const char* where = "NAME LIKE 'C%' OR CRESS_ID > 95";
    int scanned = 0;
    const std::vector<int> expected = query(where, scanned);
    EXPECT_EQ(scanned, dataSet->getFeatureCount());
    ASSERT_FALSE(expected.empty());

    ASSERT_EQ(dataSet->createIndex("NAME"), 1);
    ASSERT_EQ(dataSet->createIndex("CRESS_ID"), 1);
    int tested = -1;
    EXPECT_EQ(query(where, tested), expected);
    // The index answers exactly: only the rows it answers are tested (each
    // checked once against the table), and the features read are the
    // matches and nothing else.
    EXPECT_EQ(tested, static_cast<int>(expected.size()));

    // A leaf without an index: only the rows the indexed leaf leaves are
    // tested.
    const std::vector<int> candidates = query("NAME LIKE 'C%'", tested);
    const std::vector<int> narrowed = query("NAME LIKE 'C%' AND AREA > 0.1", tested);
    EXPECT_EQ(tested, static_cast<int>(candidates.size()));
    EXPECT_LT(narrowed.size(), candidates.size());
    EXPECT_EQ(query("AREA > 0.1 AND NAME LIKE 'C%'", scanned), narrowed);
}

TEST_F(ShapeIndexQueryTest, IndexFileIsBuiltFoundAndDropped) {
    EXPECT_EQ(dataSet->hasIndex("NAME"), 0);
    EXPECT_EQ(dataSet->createIndex("NOSUCHFIELD"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("nc.KAI")));

    // Without a .kai the set makes its file under the upper-case name.
    ASSERT_EQ(dataSet->createIndex("name"), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.file("nc.KAI")));
    EXPECT_EQ(dataSet->createIndex("name"), 0);
    EXPECT_EQ(dataSet->hasIndex("name"), 1);
    EXPECT_EQ(dataSet->hasIndex("NAME"), 0);
    ASSERT_EQ(dataSet->createIndex("NAME"), 1);
    EXPECT_EQ(dataSet->hasIndex("NAME"), 1);

    // A source of another driver opens the set anew and finds the file.
    KShapeDriver otherDriver;
    KRef<KParameters> request(new KParameters);
    KDataString dir(folder.path().c_str());
    request->addParameter(&dir, "DIR");
    auto* otherSource = static_cast<KShapeDataSource*>(otherDriver.open(request.get()));
    auto* reopened = static_cast<KShapeDataSet*>(otherSource->openDataSet("nc"));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->hasIndex("NAME"), 1);

    dataSet->dropIndexes();
    EXPECT_FALSE(std::filesystem::exists(folder.file("nc.KAI")));
    EXPECT_EQ(dataSet->hasIndex("NAME"), 0);
    int scanned = 0;
    EXPECT_EQ(query("NAME = 'Ashe'", scanned), std::vector<int>{0});
    EXPECT_EQ(scanned, dataSet->getFeatureCount());
}

// A filter that cannot use the index still finds its records by a scan.
TEST_F(ShapeIndexQueryTest, FilterThatDeclinesTheIndexScans) {
    ASSERT_EQ(dataSet->createIndex("CRESS_ID"), 1);
    ScanOnlyFilter filter;
    KRef<KFeatureCursor> cursor(dataSet->query(&filter, nullptr));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->getCount(), 3);
}

}  // namespace
