// Queries of a KSP data set through its attribute index: the set builds,
// finds and drops its .kai file like a shapefile does, a query on indexed
// fields reads the rows of the matching records only.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/ksp/ksp_data_set.h"
#include "data/ksp/ksp_data_source.h"
#include "data/ksp/ksp_driver.h"
#include "data/ksp/ksp_feature.h"
#include "data/ksp/ksp_writer.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_driver.h"
#include "index_test_support.h"
#include "kcp/kparameters.h"

namespace {

KParameters* folderParameters(const std::string& folder) {
    auto* parameters = new KParameters;
    KDataString dir(folder.c_str());
    parameters->addParameter(&dir, "DIR");
    return parameters;
}

class KspIndexQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The KSP set is written from the real North Carolina counties.
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            copyTestFile(shapeFolder, std::string("nc") + extension);
        KShapeDriver shapeDriver;
        KRef<KParameters> shapeRequest(folderParameters(shapeFolder.path()));
        KDataSource* shapeSource = shapeDriver.open(shapeRequest.get());
        ASSERT_TRUE(shapeSource);
        auto* counties = static_cast<KFeatureDataSet*>(shapeSource->openDataSet("nc"));
        ASSERT_TRUE(counties);
        ASSERT_EQ(KSPWriteDataSet(counties, folder.file("nc"), KKspWriteOptions{}), 1);
        dataSet = openSet();
        ASSERT_TRUE(dataSet);
    }

    KKspDataSet* openSet() {
        KRef<KParameters> request(folderParameters(folder.path()));
        auto* source = static_cast<KKspDataSource*>(driver.open(request.get()));
        return source ? static_cast<KKspDataSet*>(source->openDataSet("nc")) : nullptr;
    }

    // The records the query selects, in order, with the rows tested.
    std::vector<int> query(KKspDataSet* set, const char* where, int& rowsTested) {
        CountingFilter filter(where);
        KRef<KFeatureCursor> cursor(set->query(&filter, nullptr));
        rowsTested = filter.rowsTested;
        std::vector<int> records;
        if (!cursor) return records;
        while (KRef<KFeature> feature{cursor->nextFeature()})
            records.push_back(static_cast<KKspFeature*>(feature.get())->getIndex());
        return records;
    }

    ScratchFolder shapeFolder;
    ScratchFolder folder;
    KKspDriver driver;
    KKspDataSet* dataSet = nullptr;
};

TEST_F(KspIndexQueryTest, IndexedQueryReadsOnlyTheMatchingRecords) {
    const char* where = "NAME LIKE 'C%' OR CRESS_ID > 95";
    int scanned = 0;
    const std::vector<int> expected = query(dataSet, where, scanned);
    EXPECT_EQ(scanned, dataSet->getFeatureCount());
    ASSERT_GT(expected.size(), 5u);

    ASSERT_EQ(dataSet->createIndex("NAME"), 1);
    ASSERT_EQ(dataSet->createIndex("CRESS_ID"), 1);
    int tested = -1;
    EXPECT_EQ(query(dataSet, where, tested), expected);
    // Only the rows the index answers are tested, each once.
    EXPECT_EQ(tested, static_cast<int>(expected.size()));

    // A set opened anew finds the file and answers the same from it.
    KKspDataSet* reopened = openSet();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->hasIndex("NAME"), 1);
    EXPECT_EQ(query(reopened, where, tested), expected);
    EXPECT_EQ(tested, static_cast<int>(expected.size()));
}

TEST_F(KspIndexQueryTest, IndexFileIsBuiltFoundAndDropped) {
    EXPECT_EQ(dataSet->hasIndex("NAME"), 0);
    EXPECT_EQ(dataSet->createIndex("NOSUCHFIELD"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("nc.kai")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("nc.KAI")));

    ASSERT_EQ(dataSet->createIndex("NAME"), 1);
    EXPECT_EQ(dataSet->createIndex("NAME"), 0);
    EXPECT_EQ(dataSet->hasIndex("NAME"), 1);
    EXPECT_EQ(dataSet->hasIndex("name"), 0);
    EXPECT_EQ(dataSet->hasIndex("CRESS_ID"), 0);

    dataSet->dropIndexes();
    EXPECT_FALSE(std::filesystem::exists(folder.file("nc.kai")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("nc.KAI")));
    EXPECT_EQ(dataSet->hasIndex("NAME"), 0);
    int scanned = 0;
    EXPECT_EQ(query(dataSet, "NAME = 'Ashe'", scanned), std::vector<int>{0});
    EXPECT_EQ(scanned, dataSet->getFeatureCount());
}

}  // namespace
