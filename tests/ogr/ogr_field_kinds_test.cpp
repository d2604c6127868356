// Field kinds the engine has no value for, text values with trailing
// blanks, and geometries read from a file whose features OGR numbers from
// 1: a small CSV table written for the test, read through the driver.

#include <gtest/gtest.h>

#include "data/attribute_filter.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/ogr/ogr_data_set.h"
#include "geometry/geometry.h"
#include "kcp/kdata.h"
#include "ogr_test_support.h"

namespace {

// A filter that only describes one comparison: field, operator and value text. Its evaluate gives
// 0 for every row, so the matches expected below can't come from calling it; the query has to read
// the three getters. The pointers are kept as given, so the strings must outlive the filter, as
// the literals here do.
class Leaf : public KAttributeFilter {
public:
    Leaf(const char* field, int op, const char* text) : m_field(field), m_op(op), m_text(text) {}
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>>) const override { return 0; }
    const char* getFieldName() const override { return m_field; }
    int getOperator() const override { return m_op; }
    const char* getValueText() const override { return m_text; }

private:
    const char* m_field;
    int m_op;
    const char* m_text;
};

class OGRFieldKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first record has a padded name, a number too large for 32 bits and a polygon with a
        // hole. The last one ends in an empty WKT column, so it has no geometry.
        m_folder.write("things.csv",
                       "NAME,WHEN,COUNT,BIG,WKT\n"
                       "\"Ashe   \",2020-01-02,3,12345678901,"
                       "\"POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,3 2,3 3,2 2))\"\n"
                       "Wake,2021-05-06,-4,7,\"MULTIPOINT Z (1 2 3,4 5 6)\"\n"
                       "Dare,2022-07-08,9,8,\n");
        // The .csvt file declares the column types; without it the CSV driver would take the
        // columns as strings by default. Both files must be there before the source is opened.
        m_folder.write("things.csvt", "\"String\",\"Date\",\"Integer\",\"Integer64\",\"String\"");
        KOGRDataSource* source = openOGRSource(m_driver, m_folder.path().string(), "csv");
        ASSERT_NE(source, nullptr);
        m_dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet("things"));
        ASSERT_NE(m_dataSet, nullptr);
    }

    // Members are destroyed in reverse order, so the driver goes before the folder it reads from.
    ScratchFolder m_folder;
    KOGRDriver m_driver;
    KOGRDataSet* m_dataSet = nullptr;
};

TEST_F(OGRFieldKindsTest, OnlyIntegerRealAndStringFieldsHaveTypes) {
    // WKT counts as the fifth field although it also supplies the geometry.
    ASSERT_EQ(m_dataSet->getFieldCount(), 5);
    EXPECT_EQ(m_dataSet->getFieldType(0), KDT_String);
    EXPECT_EQ(m_dataSet->getFieldType(1), 0);
    EXPECT_EQ(m_dataSet->getFieldType(2), KDT_Integer);
    EXPECT_EQ(m_dataSet->getFieldType(3), 0);
    EXPECT_EQ(m_dataSet->getFieldType(4), KDT_String);
}

TEST_F(OGRFieldKindsTest, FeaturesHoldOGRsValuesAndGeometry) {
    const PeerLayer peer = readPeerLayer((m_folder.path() / "things.csv").string());
    ASSERT_EQ(peer.features.size(), 3u);
    KRef<KFeatureCursor> cursor(m_dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    std::vector<KRef<KFeature>> features;
    while (KFeature* next = cursor->nextFeature()) features.emplace_back(next);
    ASSERT_EQ(features.size(), 3u);
    for (std::size_t i = 0; i < features.size(); ++i) {
        // The record passed is the position counted from 0, though OGR numbers this file's
        // features from 1.
        expectFeatureMatches(*features[i], peer.features[i], static_cast<int>(i));
    }

    // A date and a 64-bit integer have no engine value; a text keeps its
    // blanks.
    const KFeature& ashe = *features[0];
    EXPECT_EQ(ashe.getValue(1), nullptr);
    EXPECT_EQ(ashe.getValue(3), nullptr);
    ASSERT_NE(ashe.getValue(0), nullptr);
    EXPECT_STREQ(static_cast<const KDataString*>(ashe.getValue(0))->getValue(), "Ashe   ");
    ASSERT_NE(ashe.getGeometry(), nullptr);
    EXPECT_EQ(ashe.getGeometry()->m_type, KGT_Polygon);
    EXPECT_EQ(features[1]->getGeometry()->m_type, KGT_MultiPoint);
    EXPECT_EQ(features[2]->getGeometry(), nullptr);
}

TEST_F(OGRFieldKindsTest, StringComparisonDropsTrailingBlanks) {
    const Leaf equal("NAME", KAO_Equal, "'Ashe'");
    EXPECT_EQ(queriedRecords(*m_dataSet, &equal), std::vector<int>{0});
    const Leaf like("NAME", KAO_Like, "'%e'");
    // "Ashe   " ends in e only once its blanks are dropped, so record 0 shows that LIKE drops them
    // too.
    EXPECT_EQ(queriedRecords(*m_dataSet, &like), (std::vector<int>{0, 1, 2}));
    // Only the stored text loses its blanks. The blanks in the filter's value stay, so it differs
    // from "Ashe" and nothing matches.
    const Leaf blanks("NAME", KAO_Equal, "'Ashe   '");
    EXPECT_EQ(queriedRecords(*m_dataSet, &blanks), std::vector<int>{});
}

TEST_F(OGRFieldKindsTest, LeavesOnOtherFieldKindsFail) {
    // A null cursor means the query was refused, not that it found nothing: Wake and Dare have
    // other dates and would match.
    const Leaf date("WHEN", KAO_NotEqual, "'2020-01-02'");
    EXPECT_EQ(m_dataSet->query(&date, nullptr), nullptr);
    const Leaf wide("BIG", KAO_NotEqual, "7");
    EXPECT_EQ(m_dataSet->query(&wide, nullptr), nullptr);
    // The counts are 3, -4 and 9, so only record 1 is below zero. The same set still answers after
    // two refused queries.
    const Leaf count("COUNT", KAO_Less, "0");
    EXPECT_EQ(queriedRecords(*m_dataSet, &count), std::vector<int>{1});
}

}  // namespace
