// Queries with a spatial filter test each feature's converted geometry; the
// counties a window meets are those OGR (GEOS) finds meeting it.

#include <gdal.h>
#include <gtest/gtest.h>

#include "data/ogr/ogr_data_set.h"
#include "data/spatial_filter.h"
#include "geometry/polygon.h"
#include "ogr_test_support.h"

namespace {

// Rectangle given as a filter leaf with the intersects predicate. The ring runs counter-clockwise
// and repeats its first corner, so five points close four sides.
class WindowFilter : public KSpatialFilter {
public:
    WindowFilter(double left, double bottom, double right, double top) {
        const double x[] = {left, right, right, left, left};
        const double y[] = {bottom, bottom, top, top, bottom};
        m_window.addPart(5, x, y);
    }
    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return KSF_Intersects; }
    const KGeometry* getQueryGeometry() const override { return &m_window; }

private:
    KPolygon m_window;
};

class EmptyFilter : public KSpatialFilter {
public:
    // Only the node kind is overridden; the rest comes from KSpatialFilter.
    int getNodeKind() const override { return KSPATIAL_EMPTY; }
};

// Positions of the features of the file whose geometry meets the window,
// by OGR's own test.
std::vector<int> meetingWindow(const std::string& path, double left, double bottom, double right,
                               double top) {
    std::vector<int> records;
    GDALDatasetH dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    // A file that will not open gives an empty list, which the caller's ASSERT_FALSE on it turns
    // into a failure.
    if (!dataset) return records;
    OGRGeometryH window = OGR_G_CreateGeometry(wkbPolygon);
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    OGR_G_AddPoint_2D(ring, left, bottom);
    OGR_G_AddPoint_2D(ring, right, bottom);
    OGR_G_AddPoint_2D(ring, right, top);
    OGR_G_AddPoint_2D(ring, left, top);
    OGR_G_AddPoint_2D(ring, left, bottom);
    // The window takes ownership of the ring here, so destroying the window frees both and the
    // ring must not be destroyed on its own.
    OGR_G_AddGeometryDirectly(window, ring);
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    int position = 0;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        // The geometry is borrowed from the feature and must be tested before the feature is
        // destroyed.
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
        if (geometry && OGR_G_Intersects(geometry, window)) records.push_back(position);
        OGR_F_Destroy(feature);
        // Features without a geometry are counted too, or later positions would fall behind the
        // record numbers of the data set.
        ++position;
    }
    OGR_G_DestroyGeometry(window);
    GDALClose(dataset);
    return records;
}

class OGRSpatialQueryTest : public ::testing::TestWithParam<OGRFixtureFile> {
protected:
    void SetUp() override {
        KOGRDataSource* source =
            openOGRSource(m_driver, testDataPath(GetParam().folder), GetParam().extension);
        ASSERT_NE(source, nullptr);
        m_dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet(GetParam().name));
        ASSERT_NE(m_dataSet, nullptr);
    }

    KOGRDriver m_driver;
    KOGRDataSet* m_dataSet = nullptr;
};

TEST_P(OGRSpatialQueryTest, WindowKeepsTheFeaturesItMeets) {
    // The windows differ in scale: half a degree on a side, a hundredth of a degree, and ten
    // degrees by four.
    const struct {
        double left, bottom, right, top;
    } windows[] = {
        {-79.5, 35.5, -79.0, 36.0},
        {-81.13, 35.71, -81.12, 35.72},
        {-85.0, 33.0, -75.0, 37.0},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.left) + " " + std::to_string(w.bottom));
        const std::vector<int> expected =
            meetingWindow(fixturePath(GetParam()), w.left, w.bottom, w.right, w.top);
        // queriedRecords also returns an empty list when there is no cursor, so two empty lists
        // would agree without proving anything.
        ASSERT_FALSE(expected.empty());
        WindowFilter window(w.left, w.bottom, w.right, w.top);
        EXPECT_EQ(queriedRecords(*m_dataSet, nullptr, &window), expected);
    }
}

TEST_P(OGRSpatialQueryTest, WindowAwayFromTheDataGivesNoCursor) {
    WindowFilter window(0.0, 0.0, 1.0, 1.0);
    // No match is reported as a null cursor, not as a cursor without features. The counties lie
    // near 79 degrees west, far from this window at longitude 0 to 1.
    EXPECT_EQ(m_dataSet->query(nullptr, &window), nullptr);
}

TEST_P(OGRSpatialQueryTest, EmptyFilterKeepsEveryFeatureWithGeometry) {
    EmptyFilter empty;
    EXPECT_EQ(static_cast<int>(queriedRecords(*m_dataSet, nullptr, &empty).size()),
              m_dataSet->getFeatureCount());
}

INSTANTIATE_TEST_SUITE_P(RealFiles, OGRSpatialQueryTest,
                         ::testing::Values(kMapInfoCounties, kDxfCounties),
                         [](const ::testing::TestParamInfo<OGRFixtureFile>& info) {
                             // The extension tells the two runs apart, as "tab" and "dxf"; test
                             // names within a suite must be unique.
                             return std::string(info.param.extension);
                         });

}  // namespace
