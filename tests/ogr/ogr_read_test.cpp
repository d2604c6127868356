// The real MapInfo and DXF files read through the OGR driver hold what
// OGR's own C API reads from them: fields, extent, features in reading
// order, values and geometry.

#include <gtest/gtest.h>

#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/ogr/ogr_data_set.h"
#include "data/ogr/ogr_feature.h"
#include "kcp/kdata.h"
#include "ogr_test_support.h"

namespace {

// The field type the engine should report for an OGR type, written as plain numbers. The default
// covers dates, 64-bit integers and lists, which the engine reports as 0.
int engineFieldType(OGRFieldType type) {
    switch (type) {
        case OFTInteger:
            return 1;
        case OFTReal:
            return 2;
        case OFTString:
            return 3;
        default:
            return 0;
    }
}

// Reads each file twice, once through OGR's C API into m_peer and once through the driver, so that
// the tests can compare the two. Each test runs for the MapInfo and the DXF file.
class OGRReadTest : public ::testing::TestWithParam<OGRFixtureFile> {
protected:
    void SetUp() override {
        const OGRFixtureFile& file = GetParam();
        m_peer = readPeerLayer(fixturePath(file));
        KOGRDataSource* source = openOGRSource(m_driver, testDataPath(file.folder), file.extension);
        ASSERT_NE(source, nullptr);
        m_dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet(file.name));
        ASSERT_NE(m_dataSet, nullptr);
    }

    KOGRDriver m_driver;
    PeerLayer m_peer;
    KOGRDataSet* m_dataSet = nullptr;
};

TEST_P(OGRReadTest, FieldsAreTheLayerFields) {
    // The counts must agree before the loop, which uses the engine's count to index the peer's
    // lists.
    ASSERT_EQ(m_dataSet->getFieldCount(), static_cast<int>(m_peer.fieldNames.size()));
    for (int i = 0; i < m_dataSet->getFieldCount(); ++i) {
        EXPECT_STREQ(m_dataSet->getFieldName(i), m_peer.fieldNames[i].c_str());
        EXPECT_EQ(m_dataSet->getFieldType(i), engineFieldType(m_peer.fieldTypes[i]));
        EXPECT_EQ(m_dataSet->getFieldIndex(m_peer.fieldNames[i].c_str()), i);
    }
    const int count = m_dataSet->getFieldCount();
    // The first index past the end and -1 are both outside the range; they give type 0 and a null
    // name.
    EXPECT_EQ(m_dataSet->getFieldType(count), 0);
    EXPECT_EQ(m_dataSet->getFieldType(-1), 0);
    EXPECT_EQ(m_dataSet->getFieldName(count), nullptr);
    EXPECT_EQ(m_dataSet->getFieldName(-1), nullptr);
    EXPECT_EQ(m_dataSet->getFieldIndex("NO_SUCH_FIELD"), -1);
    EXPECT_EQ(m_dataSet->getFieldIndex(nullptr), -1);
}

TEST_P(OGRReadTest, CountAndExtentAreOGRs) {
    EXPECT_EQ(m_dataSet->getFeatureCount(), static_cast<int>(m_peer.features.size()));
    const KRect extent = m_dataSet->getEnvelope();
    // The y axis points up: bottom is the smallest y and top the largest. The values are compared
    // exactly, as no arithmetic should come between OGR's extent and the engine's.
    EXPECT_EQ(extent.m_left, m_peer.extent.MinX);
    EXPECT_EQ(extent.m_bottom, m_peer.extent.MinY);
    EXPECT_EQ(extent.m_right, m_peer.extent.MaxX);
    EXPECT_EQ(extent.m_top, m_peer.extent.MaxY);
}

TEST_P(OGRReadTest, EveryFeatureHoldsOGRsValuesAndGeometry) {
    KRef<KFeatureCursor> cursor(m_dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->getCount(), static_cast<int>(m_peer.features.size()));
    int record = 0;
    while (KFeature* next = cursor->nextFeature()) {
        KRef<KFeature> feature(next);
        // Stops a cursor that yields too many features before the peer's list is indexed past its
        // end. The check after the loop catches one that yields too few.
        ASSERT_LT(record, static_cast<int>(m_peer.features.size()));
        EXPECT_STREQ(feature->getClassName(), "KOGRFeature");
        EXPECT_EQ(static_cast<KOGRFeature*>(next)->getRecord(), record);
        EXPECT_EQ(feature->getDataSet(), m_dataSet);
        expectFeatureMatches(*feature, m_peer.features[record], record);
        ++record;
    }
    EXPECT_EQ(record, static_cast<int>(m_peer.features.size()));
}

// nextValue gives each record's value of one field, as the feature has it,
// and advances like nextFeature.
TEST_P(OGRReadTest, CursorEndsUntilResetAndNextValueReadsOneField) {
    // Two cursors over the same records advance in step, one by value and one by feature, so each
    // value can be held against the feature of the same record.
    KRef<KFeatureCursor> cursor(m_dataSet->query(nullptr, nullptr));
    KRef<KFeatureCursor> features(m_dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(cursor && features);
    EXPECT_STREQ(cursor->getClassName(), "KOGRFeatureCursor");
    const int last = m_dataSet->getFieldCount() - 1;
    for (int i = 0; i < cursor->getCount(); ++i) {
        KRef<KData> value(cursor->nextValue(last));
        KRef<KFeature> feature(features->nextFeature());
        ASSERT_TRUE(feature);
        const KData* expected = feature->getValue(last);
        // Either both have a value or neither does. This has to stop the test, because isEqual is
        // called on value whenever the feature has one.
        ASSERT_EQ(bool(value), expected != nullptr) << "record " << i;
        if (expected) {
            EXPECT_TRUE(value->isEqual(expected)) << "record " << i;
        }
    }
    // Once the records are used up both calls give null, and the first of them doesn't start the
    // cursor over for the second.
    EXPECT_EQ(cursor->nextValue(0), nullptr);
    EXPECT_EQ(cursor->nextFeature(), nullptr);

    cursor->reset();
    KRef<KData> first(cursor->nextValue(0));
    // Reading a value used up record 0, so the next feature is record 1 and not the first one
    // again.
    KRef<KFeature> second(cursor->nextFeature());
    ASSERT_TRUE(second);
    EXPECT_EQ(static_cast<KOGRFeature*>(second.get())->getRecord(), 1);
    expectFeatureMatches(*second, m_peer.features[1], 1);
}

// Counting, the extent and other queries move OGR's reading of the layer;
// every cursor still gets the feature at its own position.
TEST_P(OGRReadTest, InterleavedReadsKeepTheirPositions) {
    KRef<KFeatureCursor> first(m_dataSet->query(nullptr, nullptr));
    KRef<KFeatureCursor> second(m_dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(first && second);
    // A failed assertion in here leaves only the lambda, not the test. The record is checked by
    // number as well as by content, so two features with equal values can't be confused.
    const auto expectNext = [&](KFeatureCursor& cursor, int record) {
        KRef<KFeature> feature(cursor.nextFeature());
        ASSERT_TRUE(feature);
        EXPECT_EQ(static_cast<KOGRFeature*>(feature.get())->getRecord(), record);
        expectFeatureMatches(*feature, m_peer.features[record], record);
    };
    // The first cursor is taken to record 4, with a count, an extent and two other cursors in
    // between, so the files need at least five features. Each expected number follows from that
    // cursor's own calls alone: second gives 0, 1, 2 however far first has gone.
    expectNext(*first, 0);
    expectNext(*first, 1);
    EXPECT_EQ(m_dataSet->getFeatureCount(), static_cast<int>(m_peer.features.size()));
    expectNext(*first, 2);
    expectNext(*second, 0);
    expectNext(*first, 3);
    m_dataSet->getEnvelope();
    expectNext(*second, 1);
    KRef<KFeatureCursor> third(m_dataSet->query(nullptr, nullptr));
    expectNext(*first, 4);
    // The value read moves the third cursor past record 0, so its first feature is record 1.
    KRef<KData> passed(third->nextValue(0));
    expectNext(*third, 1);
    expectNext(*second, 2);
}

TEST_P(OGRReadTest, SetIsReadOnly) {
    EXPECT_EQ(m_dataSet->createFeature(), nullptr);
    KRef<KFeatureCursor> cursor(m_dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    KRef<KFeature> feature(cursor->nextFeature());
    ASSERT_TRUE(feature);
    EXPECT_EQ(feature->save(), 0);
    EXPECT_EQ(feature->deleteFeature(), 0);
    // Counted again after the refused save and delete, to show that they left the layer as it was.
    EXPECT_EQ(m_dataSet->getFeatureCount(), static_cast<int>(m_peer.features.size()));
    EXPECT_EQ(m_dataSet->hasIndex("NAME"), 0);
    // Creating an index reports 0, failure, even for a field name that a layer might well have.
    EXPECT_EQ(m_dataSet->createIndex("NAME"), 0);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, OGRReadTest, ::testing::Values(kMapInfoCounties, kDxfCounties),
                         [](const ::testing::TestParamInfo<OGRFixtureFile>& info) {
                             return std::string(info.param.extension);
                         });

}  // namespace
