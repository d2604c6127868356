// Feature layers drawn by a redraw: the memory layer end to end through the
// map control, the decisions every layer pass takes (visibility, scale,
// extent, coordinate systems), the counters, and redraws that must draw
// nothing and go on.

#include <gtest/gtest.h>

#include <string>

#include "crs/coordinate_reference_system.h"
#include "data/memory/memory_layer.h"
#include "drawing_test_support.h"
#include "geometry/polygon.h"
#include "kcp/kcp_conv.h"
#include "kcp/kdata.h"
#include "map/feature_layer.h"
#include "map/label_cache.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/simple_render.h"
#include "map/unique_render.h"

namespace {

const char* const kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const char* const kUtm18 =
    "PROJCS[\"WGS_1984_UTM_Zone_18N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",-75.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// The ring runs clockwise (y up) from the lower left corner and repeats its first point to close,
// hence five points for four corners. The caller owns the new polygon; the tests hand it to
// MemorySet::add, which takes it.
KPolygon* square(double cx, double cy, double half) {
    const double x[] = {cx - half, cx - half, cx + half, cx + half, cx - half};
    const double y[] = {cy - half, cy + half, cy + half, cy - half, cy - half};
    auto* shape = new KPolygon;
    shape->addPart(5, x, y);
    return shape;
}

void setLayerPaint(KFeatureLayer& layer, std::uint32_t fill, std::uint32_t pen) {
    KRef<kcp_paint> paint = makePaint(fill, pen);
    // The cast needs a layer whose render is still a simple one, so this must come before
    // setRender puts in another kind.
    auto* render = static_cast<KFeatureRenderSimple*>(layer.getRender());
    KRef<kcp_paint> old(render->setPaint(paint.get()));
}

// A 100 x 100 control showing (0, 0)-(100, 100) with one memory layer.
class MemoryLayerTest : public testing::Test {
protected:
    // Puts the control at one map unit per pixel, so map (x, y) shows at column x, row 100 - y.
    // The squares cover 20 to 40 and 60 to 80 on both axes and leave white between them. Nothing
    // is drawn yet: a test makes its changes and then calls redrawMapNew before it reads pixels.
    void SetUp() override {
        KCPSetConfigOption("KCP_ANTIALIAS", "NO");
        ASSERT_TRUE(control.resize(100, 100));
        data.add(square(30, 30, 10), "a");
        data.add(square(70, 70, 10), "b");
        layer = data.layer();
        setLayerPaint(*layer, opaque(kRed), opaque(kRed));
        map->addLayer(layer.get());
        control.setMap(map.get());
        control.setMapBounds(KRect(0, 100, 100, 0));
    }

    std::uint32_t pixel(int x, int y) const { return getSurfacePixel(control.m_hdc, x, y); }
    int count(std::uint32_t color) const {
        int found = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) found += pixel(x, y) == color;
        }
        return found;
    }
    const KDrawStats& stats() const { return control.getPaintEnv()->m_stats; }

    KMapControl_qt control;
    KRef<KMap> map{new KMap};
    MemorySet data;
    KRef<KFeatureLayer> layer;
};

TEST_F(MemoryLayerTest, DrawsEveryRecordThroughTheControl) {
    EXPECT_STREQ(layer->getClassName(), "KMemoryLayer");
    EXPECT_STREQ(layer->getName(), "features");
    EXPECT_EQ(layer->getGeometryType(), KLG_Mixed);
    control.redrawMapNew();
    EXPECT_EQ(pixel(30, 70), kRed);
    EXPECT_EQ(pixel(70, 30), kRed);
    EXPECT_EQ(pixel(50, 50), kWhite);
    EXPECT_EQ(stats().featuresRead, 2);
    EXPECT_EQ(stats().featuresDrawn, 2);
}

TEST_F(MemoryLayerTest, LabelsAndUniqueValuesComeFromTheRecords) {
    KRef<KFeatureRenderUnique> render(new KFeatureRenderUnique("NAME"));
    KRef<kcp_paint> red = makePaint(opaque(kRed), opaque(kRed));
    KRef<kcp_paint> blue = makePaint(opaque(kBlue), opaque(kBlue));
    // Red is the paint for values that have none of their own, here "a"; only "b" is given a paint
    // by value.
    KRef<kcp_paint> old(render->setPaint(red.get()));
    KDataString b("b");
    KRef<kcp_paint> none(render->setValuePaint(blue.get(), &b));
    KRef<KFeatureRender> previous(layer->setRender(render.get()));
    layer->setLabelExpression("NAME");
    control.redrawMapNew();
    // Corners of the squares: the labels are drawn on their centres.
    EXPECT_EQ(pixel(22, 78), kRed);
    EXPECT_EQ(pixel(62, 38), kBlue);
    EXPECT_EQ(layer->getLabelCache()->getRecordCount(), 2);
    // Neither paint is black, so black pixels can only come from label text.
    EXPECT_GT(count(kBlack), 0);

    EXPECT_EQ(stats().labelsPlaced, 2);
    EXPECT_EQ(stats().labelsRejected, 0);

    // Outside the label scale range the features draw without labels.
    layer->m_labelscalemax = 0.5;
    // The view is at scale 1, above the new maximum of 0.5. The centre of "b", where its label was
    // drawn before, must now be plain blue, and the redraw must leave no old records in the cache.
    control.redrawMapNew();
    EXPECT_EQ(pixel(70, 30), kBlue);
    EXPECT_EQ(layer->getLabelCache()->getRecordCount(), 0);
}

TEST_F(MemoryLayerTest, DodgedLabelsAreCounted) {
    // Its centre is one unit from that of the first square and its text is the same, so their
    // labels overlap: of three labels, two are placed and one is rejected.
    data.add(square(31, 31, 10), "a");
    layer->setLabelExpression("NAME");
    control.getPaintEnv()->setDodgeLabel(1);
    control.redrawMapNew();
    EXPECT_EQ(stats().labelsPlaced, 2);
    EXPECT_EQ(stats().labelsRejected, 1);
}

TEST_F(MemoryLayerTest, HiddenOutOfRangeOrElsewhereDrawsNothing) {
    layer->setLabelExpression("NAME");
    // The reasons to draw nothing are set one at a time, and visibility and scale are put back
    // before the next one, so that each acts alone.
    layer->m_visible = 0;
    control.redrawMapNew();
    EXPECT_EQ(count(kWhite), 100 * 100);
    EXPECT_EQ(layer->getLabelCache()->getRecordCount(), 0);

    layer->m_visible = 1;
    layer->m_scalemin = 2.0;
    control.redrawMapNew();
    EXPECT_EQ(count(kWhite), 100 * 100);

    layer->m_scalemin = 0.0;
    control.setMapBounds(KRect(200, 300, 300, 200));
    control.redrawMapNew();
    EXPECT_EQ(count(kWhite), 100 * 100);
    // The extent alone rules the layer out, so not a single record is read.
    EXPECT_EQ(stats().featuresRead, 0);
}

TEST_F(MemoryLayerTest, AClosedDataSetOrAViewWithoutScaleDrawsNothing) {
    KPaintEnv* env = control.getPaintEnv();
    control.setMapScale(0.0);
    control.redrawMapNew();
    EXPECT_EQ(count(kWhite), 100 * 100);
    // Called directly with no scale or no pixels, the layer does not draw.
    control.setMapBounds(KRect(0, 100, 100, 0));
    // With the bounds restored, this draws the squares again. The fill below wipes them, so
    // anything painted by the direct calls would show on the white surface.
    control.redrawMapNew();
    // Set by hand so that a missing surface cannot be what stops the drawing.
    env->m_hdc = control.m_hdc;
    fillSurface(control.m_hdc, kWhite);
    env->m_mapscale = 0.0;
    layer->paintLayer(env);
    // The scale is put back so that the zero width has to stop the drawing by itself.
    env->m_mapscale = 1.0;
    env->m_width = 0;
    layer->paintLayer(env);
    layer->paintLayer(nullptr);
    EXPECT_EQ(count(kWhite), 100 * 100);

    // Closing takes the data set away from under a living layer: the layer must then answer null,
    // and a redraw must pass over it.
    data.set()->getDataSource()->closeDataSet("features");
    EXPECT_EQ(layer->getDataSet(), nullptr);
    control.redrawMapNew();
    EXPECT_EQ(count(kWhite), 100 * 100);
}

TEST(RotatedMemoryLayer, DataBeyondTheUnturnedViewShowsInItsTurnedCorner) {
    KCPSetConfigOption("KCP_ANTIALIAS", "NO");
    KMapControl_qt control;
    ASSERT_TRUE(control.resize(100, 100));
    MemorySet data;
    // Above the unturned view (0, 0)-(100, 100); turned by 45 degrees about
    // (50, 50) its centre (50, 115) comes to (4.04, 95.96).
    data.add(square(50, 115, 5));
    KRef<KFeatureLayer> layer = data.layer();
    setLayerPaint(*layer, opaque(kRed), opaque(kRed));
    KRef<KMap> map(new KMap);
    map->addLayer(layer.get());
    control.setMap(map.get());
    control.setMapBounds(KRect(0, 100, 100, 0));
    // Turned by 45 degrees, the view reaches 50 times the square root of 2, about 70.7, from its
    // centre along each axis, so up to y = 120.7. The square at 110 to 120 is found only if
    // features are looked up by that wider extent; the unturned view ends at 100.
    control.m_rotation = 45.0;
    control.redrawMapNew();
    EXPECT_EQ(getSurfacePixel(control.m_hdc, 5, 5), kRed);
    EXPECT_EQ(getSurfacePixel(control.m_hdc, 50, 5), kWhite);
}

// A polygon of one coordinate system drawn in a map of another, where the
// place it must land is known exactly: the UTM zone 18 origin (500000, 0)
// is longitude -75, latitude 0.
struct CrsCase {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* dataCrs;
    double cx, cy, half;  // the polygon, in the data's system
    const char* mapCrs;
    KRect view;  // about the same place, in the map's system
};

class LayerCrsTest : public testing::TestWithParam<CrsCase> {};

TEST_P(LayerCrsTest, VerticesAreConvertedToTheMapSystem) {
    const CrsCase& c = GetParam();
    KCPSetConfigOption("KCP_ANTIALIAS", "NO");
    KMapControl_qt control;
    ASSERT_TRUE(control.resize(100, 100));
    MemorySet data(c.dataCrs);
    ASSERT_TRUE(data.set()->getCRS());
    data.add(square(c.cx, c.cy, c.half));
    KRef<KFeatureLayer> layer = data.layer();
    setLayerPaint(*layer, opaque(kRed), opaque(kRed));
    KRef<KMap> map(new KMap);
    map->setCRS(KCoordinateReferenceSystem::fromWkt(c.mapCrs));
    map->addLayer(layer.get());
    control.setMap(map.get());
    control.setMapBounds(c.view);
    control.redrawMapNew();
    // The square (a fifth of the view across) sits in the middle.
    EXPECT_EQ(getSurfacePixel(control.m_hdc, 50, 50), kRed) << c.name;
    // The half width of the square is a tenth of the view, 10 pixels, so it spans 40 to 60 and the
    // pixels 15 away from the centre stay white. A square of twice the size would cover them.
    EXPECT_EQ(getSurfacePixel(control.m_hdc, 50, 35), kWhite) << c.name;
    EXPECT_EQ(getSurfacePixel(control.m_hdc, 65, 50), kWhite) << c.name;
}

// At the equator 0.01 degree is about 1113 metres, which ties the first two cases together: a half
// width of 1113 metres in a view 0.1 degree wide, and one of 0.01 degree in a view 11132 metres
// wide.
INSTANTIATE_TEST_SUITE_P(
    Systems, LayerCrsTest,
    testing::Values(CrsCase{"TransverseMercatorInGeographic", kUtm18, 500000, 0, 1113, kWgs84,
                            KRect(-75.05, 0.05, -74.95, -0.05)},
                    CrsCase{"GeographicInTransverseMercator", kWgs84, -75, 0, 0.01, kUtm18,
                            KRect(494434, 5566, 505566, -5566)},
                    CrsCase{"SameSystem", kWgs84, 10, 10, 1, kWgs84, KRect(5, 15, 15, 5)}),
    [](const testing::TestParamInfo<CrsCase>& info) { return std::string(info.param.name); });

}  // namespace
