// The MapInfo and DXF files were made from nc.shp: read through the OGR
// driver they keep its counties, within what each format keeps. MapInfo
// stores coordinates rounded to its grid of 1e-6 degrees and keeps the
// attributes; DXF keeps no attributes and writes every part of a
// multipolygon county as an entity of its own, with 15 significant digits.

#include <gdal.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "data/data_source.h"
#include "data/driver_registry.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/index/where_parser.h"
#include "data/ogr/ogr_data_set.h"
#include "data/shape/shape_feature.h"
#include "geometry/polygon.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/driver_registration.h"
#include "ogr_test_support.h"

namespace {

// One format with the differences it is allowed. MapInfo runs with 1e-6 and whole counties, DXF
// with 1e-12 and counties split into their parts.
struct TwinCase {
    OGRFixtureFile file;
    // How far a coordinate may move in the format.
    double tolerance;
    // Whether each county is one feature (else one feature per part).
    bool featurePerCounty;
};

// The exterior rings of the counties in order, each polygon part alone.
std::vector<Part> allParts(const std::vector<PeerFeature>& features) {
    // Feature boundaries are dropped but order is kept: a county of three parts followed by one of
    // a single part gives four entries.
    std::vector<Part> parts;
    for (const PeerFeature& feature : features) {
        parts.insert(parts.end(), feature.parts.begin(), feature.parts.end());
    }
    return parts;
}

// Vertices are paired by index, so a ring must also keep its starting point and direction, not
// just its shape. Only x and y are compared.
void expectPartsNear(const std::vector<Part>& actual, const std::vector<Part>& expected,
                     double tolerance) {
    // The size checks come before the indexing they protect. A failure leaves this helper only,
    // and the test that called it carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t p = 0; p < actual.size(); ++p) {
        ASSERT_EQ(actual[p].size(), expected[p].size()) << "part " << p;
        for (std::size_t i = 0; i < actual[p].size(); ++i) {
            EXPECT_NEAR(actual[p][i][0], expected[p][i][0], tolerance) << "part " << p;
            EXPECT_NEAR(actual[p][i][1], expected[p][i][1], tolerance) << "part " << p;
        }
    }
}

class OGRTwinTest : public ::testing::TestWithParam<TwinCase> {
protected:
    void SetUp() override {
        m_shapefile = readPeerLayer(fixturePath(kShapefileCounties));
        // readPeerLayer returns an empty layer when it cannot open the file, so this also stops
        // the test before it compares against nothing.
        ASSERT_EQ(m_shapefile.features.size(), 100u);
        const OGRFixtureFile& file = GetParam().file;
        KOGRDataSource* source = openOGRSource(m_driver, testDataPath(file.folder), file.extension);
        ASSERT_NE(source, nullptr);
        m_dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet(file.name));
        ASSERT_NE(m_dataSet, nullptr);
    }

    // The driver's features as the peer describes features.
    std::vector<PeerFeature> driverFeatures() {
        // Only the parts are filled in; values stay empty and the geometry type stays 0, as the
        // comparisons here do not look at them.
        std::vector<PeerFeature> features;
        KRef<KFeatureCursor> cursor(m_dataSet->query(nullptr, nullptr));
        // Without a cursor the list is empty, and the size checks in the test then fail.
        if (!cursor) return features;
        while (KFeature* next = cursor->nextFeature()) {
            // Holds the feature for one pass of the loop; its geometry is used only within that
            // pass, and the vertices are copied out.
            KRef<KFeature> feature(next);
            PeerFeature entry;
            const KGeometry* geometry = feature->getGeometry();
            if (geometry) {
                const auto& polygon = static_cast<const KPolygon&>(*geometry);
                EXPECT_EQ(polygon.m_type, KGT_Polygon);
                for (int p = 0; p < polygon.m_partnum; ++p) {
                    Part part;
                    for (int i = 0; i < polygon.m_partcount[p]; ++i) {
                        // The height is set to 0 whatever the polygon holds, since expectPartsNear
                        // ignores it.
                        part.push_back({polygon.m_partx[p][i], polygon.m_party[p][i], 0.0});
                    }
                    entry.parts.push_back(part);
                }
            }
            // A feature without geometry is still added, with no parts, so that later features
            // keep their positions.
            features.push_back(entry);
        }
        return features;
    }

    KOGRDriver m_driver;
    PeerLayer m_shapefile;
    KOGRDataSet* m_dataSet = nullptr;
};

TEST_P(OGRTwinTest, CountMatchesTheShapefile) {
    // The 100 counties are 100 features in MapInfo, but DXF has one feature for each part, so the
    // expected count there is the number of rings. That holds while no county has a hole, as
    // allParts counts every ring.
    const std::size_t expected = GetParam().featurePerCounty
                                     ? m_shapefile.features.size()
                                     : allParts(m_shapefile.features).size();
    EXPECT_EQ(m_dataSet->getFeatureCount(), static_cast<int>(expected));
}

TEST_P(OGRTwinTest, ExtentMatchesTheShapefile) {
    // Each edge of the extent is the coordinate of some vertex, so it may move as far as a single
    // coordinate may.
    const KRect extent = m_dataSet->getEnvelope();
    const double tolerance = GetParam().tolerance;
    EXPECT_NEAR(extent.m_left, m_shapefile.extent.MinX, tolerance);
    EXPECT_NEAR(extent.m_bottom, m_shapefile.extent.MinY, tolerance);
    EXPECT_NEAR(extent.m_right, m_shapefile.extent.MaxX, tolerance);
    EXPECT_NEAR(extent.m_top, m_shapefile.extent.MaxY, tolerance);
}

TEST_P(OGRTwinTest, OutlinesMatchTheShapefile) {
    const std::vector<PeerFeature> features = driverFeatures();
    // Comparing county by county also catches a part that ended up in the neighbouring county,
    // which a flat list of parts in the same order would not show.
    if (GetParam().featurePerCounty) {
        ASSERT_EQ(features.size(), m_shapefile.features.size());
        for (std::size_t i = 0; i < features.size(); ++i) {
            SCOPED_TRACE("county " + std::to_string(i));
            expectPartsNear(features[i].parts, m_shapefile.features[i].parts, GetParam().tolerance);
        }
    } else {
        // DXF does not say which county a part came from, so both sides are flattened. The
        // entities must therefore follow the order of the shapefile's parts.
        expectPartsNear(allParts(features), allParts(m_shapefile.features), GetParam().tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OGRTwinTest,
                         ::testing::Values(TwinCase{kMapInfoCounties, 1e-6, true},
                                           TwinCase{kDxfCounties, 1e-12, false}),
                         [](const ::testing::TestParamInfo<TwinCase>& info) {
                             // The extension names the run, "tab" or "dxf".
                             return std::string(info.param.file.extension);
                         });

// MapInfo keeps the attribute table: each county has the shapefile's name,
// code and numbers.
TEST(OGRTwinAttributes, MapInfoKeepsTheShapefileAttributes) {
    const PeerLayer shapefile = readPeerLayer(fixturePath(kShapefileCounties));
    KOGRDriver driver;
    KOGRDataSource* source =
        openOGRSource(driver, testDataPath(kMapInfoCounties.folder), kMapInfoCounties.extension);
    ASSERT_NE(source, nullptr);
    auto* dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet(kMapInfoCounties.name));
    ASSERT_NE(dataSet, nullptr);
    KRef<KFeatureCursor> cursor(dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(cursor);

    // Between them the fields cover text, double and integer, the three kinds of value a PeerValue
    // can hold.
    const struct {
        const char* name;
        int type;
    } fields[] = {{"NAME", KDT_String},
                  {"FIPS", KDT_String},
                  {"AREA", KDT_Double},
                  {"CRESS_ID", KDT_Integer},
                  {"BIR74", KDT_Double}};
    // Counts features on the engine's side and indexes the shapefile's, so both files must list
    // the counties in the same order.
    std::size_t county = 0;
    while (KFeature* next = cursor->nextFeature()) {
        KRef<KFeature> feature(next);
        // An extra feature in the MapInfo file stops the test here, before it reads past the
        // shapefile's list.
        ASSERT_LT(county, shapefile.features.size());
        for (const auto& field : fields) {
            SCOPED_TRACE(std::string(field.name) + " of county " + std::to_string(county));
            // The column is looked up by name in each file separately, so the two may order their
            // columns differently.
            const int index = dataSet->getFieldIndex(field.name);
            ASSERT_GE(index, 0);
            const KData* value = feature->getValue(index);
            ASSERT_NE(value, nullptr);
            ASSERT_EQ(value->getType(), field.type);
            const auto peerIndex =
                std::find(shapefile.fieldNames.begin(), shapefile.fieldNames.end(), field.name) -
                shapefile.fieldNames.begin();
            // The std::get calls below throw when the shapefile holds another kind of value, or
            // none, and the exception fails the test.
            const PeerValue& expected = shapefile.features[county].values[peerIndex];
            if (field.type == KDT_String) {
                EXPECT_EQ(std::string(static_cast<const KDataString*>(value)->getValue()),
                          std::get<std::string>(expected));
            } else if (field.type == KDT_Double) {
                // Allows a difference of a few units in the last place, unlike the exact
                // comparison of integers and texts.
                EXPECT_DOUBLE_EQ(static_cast<const KDataDouble*>(value)->getValue(),
                                 std::get<double>(expected));
            } else {
                EXPECT_EQ(static_cast<const KDataInt*>(value)->getValue(), std::get<int>(expected));
            }
        }
        ++county;
    }
    // The check inside the loop catches too many features; this one catches a cursor that ends too
    // soon.
    EXPECT_EQ(county, shapefile.features.size());
}

// Every ring of the countries' polygons, holes included, comes through the
// MapInfo twin as a part of the feature's polygon.
TEST(OGRTwinHoles, MapInfoKeepsEveryRingOfTheShapefile) {
    const PeerLayer shapefile = readPeerLayer(fixturePath(kShapefileCountries));
    KOGRDriver driver;
    KOGRDataSource* source =
        openOGRSource(driver, testDataPath(kMapInfoCountries.folder), kMapInfoCountries.extension);
    ASSERT_NE(source, nullptr);
    auto* dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet(kMapInfoCountries.name));
    ASSERT_NE(dataSet, nullptr);
    KRef<KFeatureCursor> cursor(dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    std::size_t index = 0;
    int manyRings = 0;
    while (KFeature* next = cursor->nextFeature()) {
        KRef<KFeature> feature(next);
        ASSERT_LT(index, shapefile.features.size());
        const std::vector<Part>& rings = shapefile.features[index].parts;
        const auto* polygon = static_cast<const KPolygon*>(feature->getGeometry());
        ASSERT_TRUE(polygon);
        // A lost hole or island shows here as a smaller part count, before any sizes are compared.
        ASSERT_EQ(polygon->m_partnum, static_cast<int>(rings.size())) << "feature " << index;
        // Ring sizes are compared as sorted lists because the format may reorder rings: sizes 12,
        // 5, 7 and 5, 7, 12 both sort to 5, 7, 12. The coordinates themselves are not compared.
        std::vector<int> got;
        std::vector<int> expected;
        for (int p = 0; p < polygon->m_partnum; ++p) got.push_back(polygon->m_partcount[p]);
        for (const Part& ring : rings) expected.push_back(static_cast<int>(ring.size()));
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << "feature " << index;
        ++index;
    }
    EXPECT_EQ(index, shapefile.features.size());
    // South Africa, with its hole, among them.
    for (const PeerFeature& feature : shapefile.features) manyRings += feature.parts.size() > 1;
    // If every country had a single ring, the comparison above would say nothing about holes or
    // islands. Either one counts, since only the number of rings is looked at.
    EXPECT_GT(manyRings, 0);
}

// The positions, in reading order, of the features OGR's own attribute
// filter keeps (as ogrinfo -where does).
std::vector<int> ogrWhereRecords(const std::string& path, const char* clause) {
    std::vector<int> records;
    GDALDatasetH dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    // The empty list makes the caller's ASSERT_FALSE on it fail.
    if (!dataset) return records;
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    // Maps feature ids to reading positions, because ids need not start at 0 or be consecutive.
    // Ids 1, 2, 5 become positions 0, 1, 2.
    std::map<GIntBig, int> positions;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        // The size is taken before the insertion, so the first feature gets 0.
        positions.emplace(OGR_F_GetFID(feature), static_cast<int>(positions.size()));
        OGR_F_Destroy(feature);
    }
    // The filter is set only after the unfiltered pass; set earlier, positions would count just
    // the matching features. A clause OGR refuses leaves the list empty.
    if (OGR_L_SetAttributeFilter(layer, clause) == OGRERR_NONE) {
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            // Each id was seen in the first pass, so the lookup finds an entry and does not add
            // one.
            records.push_back(positions[OGR_F_GetFID(feature)]);
            OGR_F_Destroy(feature);
        }
    }
    GDALClose(dataset);
    // Puts the positions in reading order, whatever order the filtered pass gave them in.
    std::sort(records.begin(), records.end());
    return records;
}

// A where clause gives the same features from the MapInfo twin as from
// the shapefile, and the features OGR's own filter finds in the same file
// (ogrinfo -where): one language for every driver. "NAME > 'M'" found 45
// counties in the shapefile and none in the MapInfo file.
TEST(OGRTwinWhere, ClausesAnswerAsTheShapefileAndOGR) {
    // The shapefile is opened by driver name through openDataSource, so the default drivers are
    // registered first. The MapInfo side uses the test's own KOGRDriver.
    registerDefaultDrivers();
    KRef<KParameters> parameters(new KParameters);
    KDataString shape("SHAPE");
    parameters->addParameter(&shape, "DRIVER");
    KDataString folder(testDataPath("vector").c_str());
    parameters->addParameter(&folder, "DIR");
    KDataSource* shapeSource = openDataSource(parameters.get());
    ASSERT_NE(shapeSource, nullptr);
    auto* shapefile = dynamic_cast<KFeatureDataSet*>(shapeSource->openDataSet("nc"));
    ASSERT_NE(shapefile, nullptr);
    KOGRDriver driver;
    KOGRDataSource* source =
        openOGRSource(driver, testDataPath(kMapInfoCounties.folder), kMapInfoCounties.extension);
    ASSERT_NE(source, nullptr);
    auto* mapInfo = dynamic_cast<KOGRDataSet*>(source->openDataSet(kMapInfoCounties.name));
    ASSERT_NE(mapInfo, nullptr);

    // The clauses cover text order, both connectives, inequality, brackets, a pattern and equality
    // with zero. In the fourth, a county with CRESS_ID 50 is dropped whatever its area, while one
    // with 51 and an area of 0.2 stays only if BIR74 is at least 10000.
    const char* clauses[] = {
        "NAME > 'M'",
        "NAME <= 'Cleveland' AND CRESS_ID > 10",
        "NAME = 'Ashe' OR NAME = 'Wake'",
        "CRESS_ID <> 50 AND (AREA < 0.1 OR BIR74 >= 10000)",
        "NAME LIKE 'C%'",
        "SID79 = 0",
    };
    for (const char* clause : clauses) {
        SCOPED_TRACE(clause);
        std::string error;
        // One parsed filter serves both data sets and lives until the end of the pass, longer than
        // the cursors made from it.
        std::unique_ptr<KFieldFilter> filter = KParseWhereClause(clause, error);
        ASSERT_TRUE(filter) << error;
        const std::vector<int> ogr = ogrWhereRecords(fixturePath(kMapInfoCounties), clause);
        // A clause matching nothing would let three empty lists agree.
        ASSERT_FALSE(ogr.empty());
        EXPECT_EQ(queriedRecords(*mapInfo, filter.get()), ogr);
        KRef<KFeatureCursor> cursor(shapefile->query(filter.get(), nullptr));
        std::vector<int> shapeRecords;
        // A null cursor skips the loop; otherwise the break on a null feature ends it.
        while (cursor) {
            KRef<KFeature> feature(cursor->nextFeature());
            if (!feature) break;
            // queriedRecords casts to KOGRFeature and so cannot serve here; the shapefile's
            // features give their position through getIndex.
            shapeRecords.push_back(static_cast<KShapeFeature*>(feature.get())->getIndex());
        }
        // Shapefile indexes are compared with MapInfo positions, which works because both files
        // hold the counties in the same order. The engine's lists are not sorted, so its cursors
        // must also return features in reading order.
        EXPECT_EQ(shapeRecords, ogr);
    }
}

}  // namespace

