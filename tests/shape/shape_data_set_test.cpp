// Questions a shape data set answers: fields and their lookup by name,
// extent, queries with and without filters, cursors, features, and table
// texts decoded through the .cpg.

#include <gtest/gtest.h>

#include <cstring>

#include "data/attribute_filter.h"
#include "data/feature_cursor.h"
#include "data/shape/shape_feature.h"
#include "data/spatial_filter.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/rect.h"
#include "ogr_reader.h"
#include "shape_test_support.h"

namespace {

// Keeps the records whose text field starts with a prefix.
class PrefixFilter : public KAttributeFilter {
public:
    PrefixFilter(int field, const char* prefix) : m_field(field), m_prefix(prefix) {}

    // A null value or one that is not text fails the cast and is rejected. The comparison is case
    // sensitive and covers only the length of the prefix, so "C" accepts "Cabarrus" but not
    // "cabarrus".
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>> row) const override {
        const auto* text = dynamic_cast<const KDataString*>(row[m_field].get());
        return text && std::strncmp(text->getValue(), m_prefix, std::strlen(m_prefix)) == 0;
    }

private:
    int m_field;
    // Only the pointer is kept, so the prefix must outlive the filter; the tests pass string
    // literals.
    const char* m_prefix;
};

// Carries no test of its own: it describes a single leaf condition, and the data set reads the
// predicate, the point and the distance through these getters.
class DistanceLeaf : public KSpatialFilter {
public:
    DistanceLeaf(double x, double y, double distance) : m_point(x, y), m_distance(distance) {}

    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return KSF_Distance; }
    const KPoint* getQueryPoint() const override { return &m_point; }
    double getDistance() const override { return m_distance; }

private:
    KPoint m_point;
    double m_distance;
};

// The rectangle is held by value, so the pointer from getQueryGeometry stays valid for as long as
// the filter lives.
class IntersectsLeaf : public KSpatialFilter {
public:
    explicit IntersectsLeaf(KRect query) : m_query(query) {}

    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return KSF_Intersects; }
    const KGeometry* getQueryGeometry() const override { return &m_query; }

private:
    KRect m_query;
};

// Reads the cursor to its end and leaves it there, so a caller that wants the features again must
// reset it. A null cursor, which is what a query without matches returns, gives an empty list.
std::vector<int> recordsOf(KFeatureCursor* cursor) {
    std::vector<int> records;
    if (!cursor) return records;
    while (KRef<KFeature> feature{cursor->nextFeature()})
        records.push_back(static_cast<KShapeFeature*>(feature.get())->getIndex());
    return records;
}

// A null value, a value that is not text and a null string all become "(none)", so a comparison
// fails with a readable message instead of dereferencing null.
std::string textOf(const KData* value) {
    const auto* text = dynamic_cast<const KDataString*>(value);
    return text && text->getValue() ? text->getValue() : "(none)";
}

// A point inside Ashe county, record 0 of nc.
constexpr double kAsheX = -81.5, kAsheY = 36.4;

class ShapeDataSetTest : public ShapeSourceTest, public testing::Test {
protected:
    KShapeDataSet& open(const char* name) {
        KShapeDataSet* dataSet = openSet(vectorDataFolder(), name);
        EXPECT_TRUE(dataSet) << name;
        return *dataSet;
    }
};

TEST_F(ShapeDataSetTest, FieldsAndTheirLookup) {
    KShapeDataSet& nc = open("nc");
    ASSERT_EQ(nc.getFieldCount(), 14);
    EXPECT_STREQ(nc.getFieldName(4), "NAME");
    EXPECT_EQ(nc.getFieldType(4), KDT_String);
    EXPECT_EQ(nc.getFieldType(7), KDT_Integer);
    EXPECT_EQ(nc.getFieldType(0), KDT_Double);
    // With 14 fields the valid indexes are 0 to 13. Outside them the type is 0 and the name is
    // null, on both ends of the range.
    EXPECT_EQ(nc.getFieldType(14), 0);
    EXPECT_EQ(nc.getFieldType(-1), 0);
    EXPECT_EQ(nc.getFieldName(14), nullptr);

    // Lookup ignores case, in the argument as well as in the stored name.
    EXPECT_EQ(nc.getFieldIndex("name"), 4);
    EXPECT_EQ(nc.getFieldIndex("NwBir79"), 13);
    EXPECT_EQ(nc.getFieldIndex("nothere"), -1);
    EXPECT_EQ(nc.getFieldIndex(nullptr), -1);
    // Only blanks that reach the 11th character are dropped.
    EXPECT_EQ(nc.getFieldIndex("NAME       tail"), 4);
    // Five characters stop short of the 11th, so the trailing blank stays part of the name and
    // nothing matches. In the lookup above, NAME and seven blanks fill exactly 11 characters.
    EXPECT_EQ(nc.getFieldIndex("NAME "), -1);

    KShapeDataSet& ny = open("NY8_utm18");
    const int field = ny.getFieldIndex("PCTOWNHOME");
    ASSERT_GE(field, 0);
    // PCTOWNHOME has ten characters; X and Y are the 11th and 12th and do not take part in the
    // comparison.
    EXPECT_EQ(ny.getFieldIndex("pctownhomeXY"), field);
    EXPECT_STREQ(ny.getFieldName(ny.getFieldIndex("cases")), "CASES");

    // A logical field has no type and no values.
    KShapeDataSet& cities = open("esri_cities");
    const int capital = cities.getFieldIndex("CAPITAL");
    ASSERT_GE(capital, 0);
    EXPECT_EQ(cities.getFieldType(capital), 0);
    KRef<KShapeFeature> city(cities.readFeature(0));
    ASSERT_TRUE(city);
    EXPECT_EQ(city->getValue(capital), nullptr);
}

TEST_F(ShapeDataSetTest, ExtentIsTheHeaderBounds) {
    const KRect extent = open("nc").getEnvelope();
    const SHPInfo* shp = open("nc").getShapeHandle();
    // The header bounds are compared without tolerance, index 0 being x and 1 being y. The rounded
    // numbers further down are independent of the handle, so bounds misread in both places would
    // still be noticed.
    EXPECT_EQ(extent.m_left, shp->bounds_min[0]);
    EXPECT_EQ(extent.m_bottom, shp->bounds_min[1]);
    EXPECT_EQ(extent.m_right, shp->bounds_max[0]);
    EXPECT_EQ(extent.m_top, shp->bounds_max[1]);
    EXPECT_NEAR(extent.m_left, -84.32, 0.01);
    EXPECT_NEAR(extent.m_top, 36.59, 0.01);
}

TEST_F(ShapeDataSetTest, QueryWithoutFiltersListsEveryRecord) {
    KShapeDataSet& nc = open("nc");
    KRef<KFeatureCursor> cursor(nc.query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    EXPECT_STREQ(cursor->getClassName(), "KShapeFeatureCursor");
    EXPECT_EQ(cursor->getCount(), 100);
    const std::vector<int> records = recordsOf(cursor.get());
    ASSERT_EQ(records.size(), 100u);
    EXPECT_EQ(records.front(), 0);
    EXPECT_EQ(records.back(), 99);
    // A cursor that has run out keeps returning null until reset puts it back before the first
    // record.
    EXPECT_FALSE(KRef<KFeature>(cursor->nextFeature()));
    cursor->reset();
    KRef<KFeature> first(cursor->nextFeature());
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->getClassName(), "KShapeFeature");
    EXPECT_EQ(textOf(first->getValue(4)), "Ashe");
    EXPECT_EQ(first->getDataSet(), &nc);
    ASSERT_TRUE(first->getGeometry());
    EXPECT_EQ(first->getGeometry()->m_type, KGT_Polygon);
}

// The attribute filter picks the same records as OGR's own filter.
TEST_F(ShapeDataSetTest, AttributeFilterAgainstOgr) {
    KShapeDataSet& nc = open("nc");
    PrefixFilter startsWithC(nc.getFieldIndex("NAME"), "C");
    const std::vector<int> records =
        recordsOf(KRef<KFeatureCursor>(nc.query(&startsWithC, nullptr)).get());

    OgrShapefile ogr(vectorDataFolder() + "/nc.shp");
    ASSERT_EQ(OGR_L_SetAttributeFilter(ogr.layer(), "NAME LIKE 'C%'"), OGRERR_NONE);
    // OGR numbers the features of a shapefile by record, from 0, so its ids compare directly with
    // getIndex. Both lists are in file order and need no sorting.
    std::vector<int> expected;
    while (OgrFeature feature{OGR_L_GetNextFeature(ogr.layer())})
        expected.push_back(static_cast<int>(OGR_F_GetFID(feature.get())));
    EXPECT_EQ(records, expected);
    // Two empty lists would also be equal, so this makes sure that the filter kept something.
    EXPECT_GT(records.size(), 5u);

    PrefixFilter nothing(nc.getFieldIndex("NAME"), "Q");
    // A query that keeps no record returns no cursor at all, not a cursor with a count of 0.
    EXPECT_FALSE(KRef<KFeatureCursor>(nc.query(&nothing, nullptr)));
}

TEST_F(ShapeDataSetTest, SpatialFilters) {
    KShapeDataSet& nc = open("nc");
    // At distance 0 only the polygon that contains the point qualifies, which is record 0 alone.
    DistanceLeaf inAshe(kAsheX, kAsheY, 0.0);
    EXPECT_EQ(recordsOf(KRef<KFeatureCursor>(nc.query(nullptr, &inAshe)).get()),
              std::vector<int>{0});

    IntersectsLeaf everything(nc.getEnvelope());
    EXPECT_EQ(recordsOf(KRef<KFeatureCursor>(nc.query(nullptr, &everything)).get()).size(), 100u);
    // The box spans 0 to 10 on both axes, while the counties start near x = -84, so no record is
    // left and the query returns null.
    IntersectsLeaf atSea(KRect(0, 10, 10, 0));
    EXPECT_FALSE(KRef<KFeatureCursor>(nc.query(nullptr, &atSea)));

    // Both filters must pass: counties near Ashe whose name starts with A.
    DistanceLeaf nearAshe(kAsheX, kAsheY, 0.5);
    PrefixFilter startsWithA(nc.getFieldIndex("NAME"), "A");
    KRef<KFeatureCursor> both(nc.query(&startsWithA, &nearAshe));
    ASSERT_TRUE(both);
    for (int record : recordsOf(both.get())) {
        KRef<KData> name(nc.readValue(nc.getFieldIndex("NAME"), record));
        EXPECT_EQ(textOf(name.get())[0], 'A') << record;
    }
    // The loop above has already drained the cursor; getCount still gives the total of the query,
    // whatever the position. At least two means that the distance of 0.5 reaches beyond Ashe
    // itself.
    EXPECT_GE(both->getCount(), 2);
    EXPECT_LT(both->getCount(), 10);
}

TEST_F(ShapeDataSetTest, CursorValuesAndFeatures) {
    KShapeDataSet& nc = open("nc");
    DistanceLeaf nearAshe(kAsheX, kAsheY, 0.5);
    KRef<KFeatureCursor> cursor(nc.query(nullptr, &nearAshe));
    ASSERT_TRUE(cursor);
    const int name = nc.getFieldIndex("NAME");
    // Each nextValue call moves on by one record, whichever field it asks for. The first call
    // reads NAME of the first match, and the next one reads CRESS_ID of the second match, not of
    // Ashe.
    KRef<KData> first(cursor->nextValue(name));
    EXPECT_EQ(textOf(first.get()), "Ashe");
    KRef<KData> second(cursor->nextValue(nc.getFieldIndex("CRESS_ID")));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getType(), KDT_Integer);
    // The body is empty because the condition does the reading; the loop ends at the first null,
    // and the call after it must give null again.
    while (KRef<KData>(cursor->nextValue(name))) {
    }
    EXPECT_FALSE(KRef<KData>(cursor->nextValue(name)));

    // Records run from 0 to 99 and fields from 0 to 13, so each of these calls is one step outside
    // a valid range.
    EXPECT_FALSE(KRef<KShapeFeature>(nc.readFeature(100)));
    EXPECT_FALSE(KRef<KShapeFeature>(nc.readFeature(-1)));
    EXPECT_FALSE(KRef<KData>(nc.readValue(name, 100)));
    EXPECT_FALSE(KRef<KData>(nc.readValue(14, 0)));
}

// Without beginEdit a new feature is only an object in memory: its index is -1, save and
// deleteFeature return 0, and the data set still counts 100 records.
TEST_F(ShapeDataSetTest, NewFeaturesRecordNothingOutsideEditMode) {
    KShapeDataSet& nc = open("nc");
    KRef<KFeature> created(nc.createFeature());
    ASSERT_TRUE(created);
    auto* feature = static_cast<KShapeFeature*>(created.get());
    EXPECT_EQ(feature->getIndex(), -1);
    EXPECT_EQ(feature->getGeometry(), nullptr);
    ASSERT_EQ(feature->getValueCount(), 14);
    // The value slots exist, one per field, but hold null until something is set.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(feature->getValue(i), nullptr);
    EXPECT_EQ(feature->save(), 0);
    EXPECT_EQ(feature->deleteFeature(), 0);
    EXPECT_EQ(nc.getFeatureCount(), 100);
}

// The same countries in a UTF-8 table and in a GBK table (.cpg 936) read as
// the same texts.
TEST_F(ShapeDataSetTest, ChineseTextsDecodeThroughTheCodePage) {
    KShapeDataSet& utf8 = open("world_zh_utf8");
    KShapeDataSet& gbk = open("world_zh_gbk");
    EXPECT_EQ(gbk.getTextCodec().getTableEncoding(), "936");
    ASSERT_EQ(utf8.getFeatureCount(), gbk.getFeatureCount());
    // Stays -1 unless a row has the code CHN, and the assertion after the loop then stops before
    // the index is used.
    int china = -1;
    for (int record = 0; record < utf8.getFeatureCount(); ++record) {
        auto a = utf8.readRow(record);
        auto b = gbk.readRow(record);
        ASSERT_TRUE(a && b);
        for (int field = 0; field < utf8.getFieldCount(); ++field)
            EXPECT_EQ(textOf((*a)[field].get()), textOf((*b)[field].get())) << record;
        // The index comes from the UTF-8 table but is applied to the GBK row. That works because
        // both tables have the same columns in the same order, which the comparison field by field
        // relies on too.
        if (textOf((*b)[utf8.getFieldIndex("ISO_A3")].get()) == "CHN") china = record;
    }
    ASSERT_GE(china, 0);
    KRef<KData> name(gbk.readValue(gbk.getFieldIndex("NAME"), china));
    EXPECT_EQ(textOf(name.get()), "中国");
    KRef<KData> fullName(gbk.readValue(gbk.getFieldIndex("FULL_NAME"), china));
    EXPECT_EQ(textOf(fullName.get()), "中华人民共和国");
}

TEST(ShapeTextCodec, ConvertsBothWaysOrPassesBytes) {
    const KShapeTextCodec gbk("936");
    const std::string encoded = gbk.encode("中国");
    // GBK uses two bytes for each of these characters: d6 d0 for the first and b9 fa for the
    // second.
    EXPECT_EQ(encoded, "\xd6\xd0\xb9\xfa");
    EXPECT_EQ(gbk.decode(encoded), "中国");
    EXPECT_EQ(KShapeTextCodec("GBK").decode(encoded), "中国");
    // In CP1252 the single byte e9 is é, which takes two bytes in the UTF-8 result.
    EXPECT_EQ(KShapeTextCodec("CP1252").decode("caf\xe9"), "café");

    // Where the name yields no converter, the codec reports no encoding and hands the bytes
    // through unchanged in both directions, so a text is never lost to an unknown code page.
    for (const char* passing : {"", "NO-SUCH-ENCODING"}) {
        const KShapeTextCodec codec(passing);
        EXPECT_EQ(codec.getTableEncoding(), "") << passing;
        EXPECT_EQ(codec.decode(encoded), encoded) << passing;
        EXPECT_EQ(codec.encode("中国"), "中国") << passing;
    }
}

}  // namespace
