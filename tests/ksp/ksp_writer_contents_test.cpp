// What the KSP writer makes of memory sets: field types and widths from the
// values, record numbers for a set without fields, the file type from the
// geometries, and the files of an empty set.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/feature_cursor.h"
#include "data/ksp/ksp_feature.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "kcp/kdata.h"
#include "ksp_writer_fixture.h"

// Each column mixes values of different lengths, so a field sized from the first row alone would
// be too narrow for a later one.
TEST_F(KspWriter, SizesFieldsFromTheirValues) {
    KFeatureDataSet* source =
        memorySet("values", {{"COUNT", "INT"}, {"SHARE", "DOUBLE"}, {"LABEL", "STRING"}});
    ASSERT_NE(source, nullptr);
    // 300 characters exceed what a text field can hold; the first 254 are expected back and the
    // other 46 are lost.
    const std::string longText(300, 'x');
    struct Row {
        KData* count;
        KData* share;
        KData* label;
    };
    // The rows own nothing themselves. addFeature takes over each value, so a row may be added
    // only once. The third row has no count and no label.
    const Row rows[] = {
        {new KDataInt(-123456789), new KDataDouble(0.1), new KDataString("short")},
        {new KDataInt(7), new KDataDouble(-1.0e-7), new KDataString(longText.c_str())},
        {nullptr, new KDataDouble(123456.789), nullptr},
        {new KDataInt(0), new KDataDouble(5), new KDataString("")},
    };
    for (const Row& row : rows)
        addFeature(*source, line({{0, 0, 0}, {1, 1, 1}}), {row.count, row.share, row.label});

    KKspDataSet* ksp = writeAndOpen(*source, "values");
    ASSERT_NE(ksp, nullptr);
    EXPECT_EQ(ksp->getFieldType(0), KDT_Integer);
    EXPECT_EQ(ksp->getFieldType(1), KDT_Double);
    EXPECT_EQ(ksp->getFieldType(2), KDT_String);
    const std::vector<KRef<KFeature>> features = allFeatures(*ksp);
    ASSERT_EQ(features.size(), 4u);
    auto intOf = [](const KFeature& f) {
        return static_cast<KDataInt*>(f.getValue(0))->getValue();
    };
    auto doubleOf = [](const KFeature& f) {
        return static_cast<KDataDouble*>(f.getValue(1))->getValue();
    };
    auto textOf = [](const KFeature& f) {
        return std::string(static_cast<KDataString*>(f.getValue(2))->getValue());
    };
    EXPECT_EQ(intOf(*features[0]), -123456789);
    EXPECT_EQ(intOf(*features[1]), 7);
    // Compared exactly, not within a tolerance: the decimal text in the table must give back the
    // same double. The column has to suit 123456.789 and -1.0e-7 at once.
    EXPECT_EQ(doubleOf(*features[0]), 0.1);
    EXPECT_EQ(doubleOf(*features[1]), -1.0e-7);
    EXPECT_EQ(doubleOf(*features[2]), 123456.789);
    EXPECT_EQ(doubleOf(*features[3]), 5.0);
    EXPECT_EQ(textOf(*features[0]), "short");
    EXPECT_EQ(textOf(*features[1]), std::string(254, 'x')) << "cut to the widest text field";
}

// A source without fields still gets a table with one column, "ID". The numbers start at 0, so the
// third record reads 2.
TEST_F(KspWriter, SourceWithoutFieldsGetsRecordNumbers) {
    KFeatureDataSet* source = memorySet("bare", {});
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 3; ++i) addFeature(*source, std::make_unique<KPoint>(i, i));
    KKspDataSet* ksp = writeAndOpen(*source, "bare");
    ASSERT_NE(ksp, nullptr);
    EXPECT_EQ(ksp->getFeatureCount(), 3);
    ASSERT_EQ(ksp->getFieldCount(), 1);
    EXPECT_STREQ(ksp->getFieldName(0), "ID");
    KRef<KFeature> last(ksp->readFeature(2));
    ASSERT_NE(last.get(), nullptr);
    EXPECT_EQ(static_cast<KDataInt*>(last->getValue(0))->getValue(), 2);
}

// The file type belongs to the whole set and not to one record. Kind 0 stands for a feature
// without geometry: it does not affect the choice when others have one, and a set with nothing
// else gets type 0.
TEST_F(KspWriter, ChoosesTheFileTypeFromTheGeometries) {
    struct Case {
        const char* name;
        std::vector<int> kinds;
        int type;
    };
    // A point together with a multipoint gives 11, because a type 11 record may hold several
    // vertices. Multipoints alone give 18.
    const Case cases[] = {
        {"points", {KGT_Point, KGT_Point}, 11}, {"mixedpoints", {KGT_Point, KGT_MultiPoint}, 11},
        {"multipoints", {KGT_MultiPoint}, 18},  {"lines", {KGT_Polyline}, 13},
        {"polygons", {KGT_Polygon, 0}, 15},     {"nothing", {0, 0}, 0},
    };
    // Shared by the multipoint and the polygon: the vertices (1, 4), (2, 5) and (3, 6). Three
    // vertices also make the multipoint in the mixed set come back as a multipoint and not as a
    // point.
    const double x[] = {1, 2, 3};
    const double y[] = {4, 5, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KFeatureDataSet* source = memorySet(c.name, {{"N", "INT"}});
        ASSERT_NE(source, nullptr);
        for (int kind : c.kinds) {
            // Stays null for kind 0, which none of the tests below matches.
            std::unique_ptr<KGeometry> geometry;
            if (kind == KGT_Point) geometry = std::make_unique<KPoint>(1, 4);
            if (kind == KGT_MultiPoint) geometry = std::make_unique<KMultiPoint>(x, y, 3, 0, 0);
            if (kind == KGT_Polyline) geometry = line({{1, 4, 0}, {2, 5, 0}});
            if (kind == KGT_Polygon) {
                // Built through its own type because the part must be added before ownership moves
                // to the base pointer.
                auto polygon = std::make_unique<KPolygon>();
                polygon->addPart(3, x, y);
                geometry = std::move(polygon);
            }
            addFeature(*source, std::move(geometry));
        }
        KKspDataSet* ksp = writeAndOpen(*source, c.name);
        ASSERT_NE(ksp, nullptr);
        EXPECT_EQ(ksp->getHandle()->shape_type, c.type);
        EXPECT_EQ(ksp->getFeatureCount(), static_cast<int>(c.kinds.size()));
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            KRef<KFeature> feature(ksp->readFeature(static_cast<int>(i)));
            ASSERT_NE(feature.get(), nullptr) << "records without geometry stay";
            // Maps a missing geometry back to 0, the mark used in the kinds list, so one
            // comparison covers both cases.
            const int kind = feature->getGeometry() ? feature->getGeometry()->m_type : 0;
            EXPECT_EQ(kind, c.kinds[i]);
        }
    }
}

// A source without features still produces a set that opens, with a count of 0, and query returns
// null because there is nothing to walk.
TEST_F(KspWriter, GsfExtensionAndEmptySource) {
    KFeatureDataSet* source = memorySet("empty", {{"N", "INT"}});
    ASSERT_NE(source, nullptr);
    KKspWriteOptions options;
    options.extension = "gsf";
    // One level is the smallest count the writer takes; zero is among the refused options in the
    // file tests.
    options.levels = 1;
    KKspDataSet* ksp = writeAndOpen(*source, "empty", options);
    ASSERT_NE(ksp, nullptr);
    EXPECT_EQ(ksp->getFeatureCount(), 0);
    EXPECT_EQ(KRef<KFeatureCursor>(ksp->query(nullptr, nullptr)).get(), nullptr);
    // Comparing the whole folder also shows that no temporary file and no projection file was
    // left. folderEntries sorts the names, so the order is fixed.
    EXPECT_EQ(folderEntries(m_folder.path()),
              (std::vector<std::string>{"empty.gsf", "empty.kdb", "empty.kpi"}));
}
