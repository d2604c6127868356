// The OGR layer: what it shows, and how it draws. Its drawing is checked
// against the engine's own drawing of the same features (a memory layer
// holding the features the driver reads) and against the shapefile twin
// drawn by the shape driver.

#include "data/ogr/ogr_layer.h"

#include <gdal.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "data/attribute_filter.h"
#include "data/data_source.h"
#include "data/driver_registry.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/memory/memory_data_source.h"
#include "data/ogr/ogr_data_set.h"
#include "geometry/geometry.h"
#include "kcp/kcp_conv.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/driver_registration.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "ogr_test_support.h"
#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"
#include "symbols/kcp_pen.h"
#include "symbols/surface.h"

namespace {

// Red is in the lowest byte and alpha in the highest. Pixels read back have a zero top byte, so
// kWhite is written that way and compared directly, while the other colours are masked with
// 0xffffff first.
constexpr std::uint32_t kWhite = 0x00ffffff;
constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kRed = 0xff0000ff;
constexpr std::uint32_t kBlue = 0xffff0000;

// Brush and pen get the same colour, so a feature's fill and outline can't be told apart and every
// pixel it covers counts as painted. The cast relies on a new kcp_paint starting out with a solid
// brush.
KRef<kcp_paint> solidPaint(std::uint32_t color) {
    KRef<kcp_paint> paint(new kcp_paint);
    static_cast<kcp_solidbrush*>(paint->m_brush.get())->m_color = color;
    paint->m_pen->m_color = color;
    return paint;
}

void addString(KParameters& parameters, const char* name, const char* text) {
    KDataString value(text);
    parameters.addParameter(&value, name);
}

// A map control without antialiasing showing one layer in one colour.
class LayerView {
public:
    // Antialiasing is turned off before any drawing, so no blended colours appear along the edges
    // and pixels can be compared exactly. The option is global and stays set after the view is
    // gone. The constructor also replaces the layer's paint with black, so a test that wants the
    // layer's own paint must copy it beforehand.
    LayerView(KFeatureLayer* layer, int width, int height) : m_map(new KMap), m_layer(layer) {
        KCPSetConfigOption("KCP_ANTIALIAS", "NO");
        m_control.resize(width, height);
        m_map->addLayer(layer);
        m_control.setMap(m_map.get());
        paintWith(kBlack);
    }

    void paintWith(std::uint32_t color) { paintWith(*solidPaint(color)); }
    void paintWith(const kcp_paint& paint) {
        // The cast is unchecked: the layer's renderer must be a KFeatureRenderSimple or derive
        // from it.
        auto* render = static_cast<KFeatureRenderSimple*>(m_layer->getRender());
        // setPaint hands back the paint it replaces; the KRef takes it so that it is released
        // here.
        KRef<kcp_paint> old(render->setPaint(&paint));
    }
    void setBackground(std::uint32_t color) { m_control.m_bgcolor = color; }
    // Rotation and bounds are both set on each call, so an upright drawing after a turned one
    // doesn't inherit its angle.
    void draw(const KRect& bounds, double rotation = 0.0) {
        m_control.m_rotation = rotation;
        m_control.setMapBounds(bounds);
        m_control.redrawMapNew();
    }
    std::uint32_t pixel(int x, int y) const { return getSurfacePixel(m_control.m_hdc, x, y); }
    // The map position is converted with the bounds and rotation of the latest draw, so this is
    // meaningful only after draw.
    std::uint32_t pixelAt(double x, double y) const {
        const kcp_point point = m_control.mapToScreen(KPoint(x, y));
        return pixel(point.m_x, point.m_y);
    }
    int width() const { return static_cast<int>(m_control.m_width); }
    int height() const { return static_cast<int>(m_control.m_height); }

private:
    KMapControl_qt m_control;
    KRef<KMap> m_map;
    KFeatureLayer* m_layer;
};

// Pixels where the two views differ, and pixels the first one painted.
struct Comparison {
    int different = 0;
    int painted = 0;
};

// Walks the size of the first view, so both views must have the same size. Anything that isn't
// white counts as painted, which holds only while the background is white. Comparing a view with
// itself is a way to count its painted pixels.
Comparison compare(const LayerView& a, const LayerView& b) {
    Comparison result;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            result.different += a.pixel(x, y) != b.pixel(x, y);
            result.painted += a.pixel(x, y) != kWhite;
        }
    }
    return result;
}

// Opens one fixture file and makes a layer from its set; each TEST_P below runs once for the
// MapInfo file and once for the DXF file.
class OGRLayerTest : public ::testing::TestWithParam<OGRFixtureFile> {
protected:
    void SetUp() override {
        m_source = openOGRSource(m_driver, testDataPath(GetParam().folder), GetParam().extension);
        ASSERT_NE(m_source, nullptr);
        m_dataSet = dynamic_cast<KOGRDataSet*>(m_source->openDataSet(GetParam().name));
        ASSERT_NE(m_dataSet, nullptr);
        m_layer.reset(dynamic_cast<KOGRLayer*>(m_dataSet->createLayer()));
        ASSERT_TRUE(m_layer);
    }

    KOGRDriver m_driver;
    KOGRDataSource* m_source = nullptr;
    KOGRDataSet* m_dataSet = nullptr;
    // Declared last and therefore released first, while the driver behind its data set still
    // exists.
    KRef<KOGRLayer> m_layer;
};

TEST_P(OGRLayerTest, LayerShowsItsSet) {
    EXPECT_STREQ(m_layer->getClassName(), "KOGRLayer");
    EXPECT_STREQ(m_layer->getName(), "nc");
    EXPECT_EQ(m_layer->getDataSet(), m_dataSet);
    EXPECT_EQ(m_layer->getType(), KLT_Feature);
    const KRect extent = m_layer->getEnvelope();
    const KRect expected = m_dataSet->getEnvelope();
    EXPECT_EQ(extent.m_left, expected.m_left);
    EXPECT_EQ(extent.m_top, expected.m_top);
    EXPECT_EQ(extent.m_right, expected.m_right);
    EXPECT_EQ(extent.m_bottom, expected.m_bottom);
    // MapInfo and DXF layers declare no one kind of geometry; these hold
    // polygons.
    EXPECT_EQ(m_layer->getGeometryType(), KLG_Polygon);
}

TEST_P(OGRLayerTest, ClosedSetLeavesTheLayerEmpty) {
    // The bounds are taken while the set is open, since m_dataSet must not be used after
    // closeDataSet.
    const KRect bounds = m_dataSet->getEnvelope();
    LayerView view(m_layer.get(), 200, 100);
    m_source->closeDataSet(GetParam().name);
    // The layer outlives its set: it reports no set and no kind of geometry, and drawing it must
    // leave the picture blank instead of failing.
    EXPECT_EQ(m_layer->getDataSet(), nullptr);
    EXPECT_EQ(m_layer->getGeometryType(), KLG_None);
    view.draw(bounds);
    EXPECT_EQ(compare(view, view).painted, 0);
}

// The features drawn as OGR gives them match the same features drawn as
// engine geometries (the counties have no holes, so both fill the same
// rings), upright and turned.
TEST_P(OGRLayerTest, DrawsWhatTheEngineDrawsOfItsFeatures) {
    // Only geometries are copied into the memory set, not field values. Both layers then draw the
    // same shapes in the same paint, and a difference can come only from the way they are drawn.
    KRef<KMemoryDataSource> memory(new KMemoryDataSource(new KParameters));
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "NAME", "copy");
    ASSERT_EQ(memory->createDataSet(parameters.get()), 1);
    KFeatureDataSet* copy = static_cast<KFeatureDataSet*>(memory->openDataSet("copy"));
    KRef<KFeatureCursor> cursor(m_dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    while (KFeature* next = cursor->nextFeature()) {
        KRef<KFeature> feature(next);
        KRef<KFeature> stored(copy->createFeature());
        // The stored feature takes ownership of what it is given, while the source feature keeps
        // its own geometry, hence the clone. Each feature in these files must have a geometry, as
        // it is used without a null check.
        stored->setGeometry(std::unique_ptr<KGeometry>(feature->getGeometry()->clone()));
        stored->save();
    }
    KRef<KFeatureLayer> memoryLayer(static_cast<KFeatureLayer*>(copy->createLayer()));
    ASSERT_TRUE(memoryLayer);

    LayerView ogr(m_layer.get(), 400, 200);
    LayerView engine(memoryLayer.get(), 400, 200);
    for (double rotation : {0.0, 30.0}) {
        SCOPED_TRACE(rotation);
        // Both views get the bounds of the OGR set, so a map position falls on the same pixel in
        // both.
        ogr.draw(m_dataSet->getEnvelope(), rotation);
        engine.draw(m_dataSet->getEnvelope(), rotation);
        const Comparison result = compare(ogr, engine);
        // At least a fifth of the picture, 16000 of 80000 pixels, must be painted; otherwise two
        // blank pictures would pass as equal.
        EXPECT_GT(result.painted, 400 * 200 / 5);
        EXPECT_EQ(result.different, 0);
    }
}

// The shape driver's drawing of nc.shp and the OGR drawing of its twin
// cover the same pixels, but for the few that the rounding of MapInfo's
// coordinates moves.
TEST_P(OGRLayerTest, DrawsLikeTheShapefileTwin) {
    // openDataSource finds the shape driver by the name given under DRIVER, so the drivers must be
    // registered first.
    registerDefaultDrivers();
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "DRIVER", "SHAPE");
    addString(*parameters, "DIR", testDataPath("vector").c_str());
    KDataSource* source = openDataSource(parameters.get());
    ASSERT_NE(source, nullptr);
    KDataSet* shapefile = source->openDataSet("nc");
    ASSERT_NE(shapefile, nullptr);
    KRef<KFeatureLayer> shapeLayer(static_cast<KFeatureLayer*>(shapefile->createLayer()));
    ASSERT_TRUE(shapeLayer);

    LayerView ogr(m_layer.get(), 600, 260);
    LayerView shape(shapeLayer.get(), 600, 260);
    // Both views use the shapefile's extent. With each layer's own extent, a slight difference
    // between the two would shift the whole picture.
    ogr.draw(shapeLayer->getEnvelope());
    shape.draw(shapeLayer->getEnvelope());
    const Comparison result = compare(ogr, shape);
    EXPECT_GT(result.painted, 600 * 260 / 4);
    // Half a percent of the painted pixels may differ: with 40000 painted, up to 200.
    EXPECT_LE(result.different, result.painted / 200);
}

// The extension becomes the last part of each test's name, so the files listed must have different
// extensions made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RealFiles, OGRLayerTest, ::testing::Values(kMapInfoCounties, kDxfCounties),
                         [](const ::testing::TestParamInfo<OGRFixtureFile>& info) {
                             return std::string(info.param.extension);
                         });

// Describes the comparison NAME = value for a set that reads the filter's parts. Its evaluate
// gives 0 for every row, so a driver that evaluates rows would draw nothing with it. The value is
// passed with its single quotes, and the pointer must stay valid as long as the filter.
class NameIs : public KAttributeFilter {
public:
    explicit NameIs(const char* quoted) : m_quoted(quoted) {}
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>>) const override { return 0; }
    const char* getFieldName() const override { return "NAME"; }
    int getOperator() const override { return KAO_Equal; }
    const char* getValueText() const override { return m_quoted; }

private:
    const char* m_quoted;
};

// A point inside each of two counties of the MapInfo file, read with OGR.
struct CountyPoints {
    double asheX, asheY, wakeX, wakeY;
};

// Finds the test positions without the engine, so an error in the engine's reading can't move them
// along with the drawing. If the file can't be opened, or a county isn't found, its coordinates
// stay 0.
CountyPoints countyPoints() {
    CountyPoints points{};
    GDALDatasetH dataset = GDALOpenEx(fixturePath(kMapInfoCounties).c_str(),
                                      GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!dataset) return points;
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        // Copied into a string, because the returned text belongs to the feature, which is
        // destroyed at the end of the pass.
        const std::string name =
            OGR_F_GetFieldAsString(feature, OGR_F_GetFieldIndex(feature, "NAME"));
        // A point on the surface lies within the polygon, which a centroid need not. The result is
        // a new geometry to be destroyed here, while the feature keeps the one it was made from.
        OGRGeometryH inside = OGR_G_PointOnSurface(OGR_F_GetGeometryRef(feature));
        if (name == "Ashe") {
            points.asheX = OGR_G_GetX(inside, 0);
            points.asheY = OGR_G_GetY(inside, 0);
        } else if (name == "Wake") {
            points.wakeX = OGR_G_GetX(inside, 0);
            points.wakeY = OGR_G_GetY(inside, 0);
        }
        OGR_G_DestroyGeometry(inside);
        OGR_F_Destroy(feature);
    }
    GDALClose(dataset);
    return points;
}

// Opens the MapInfo counties only, as the positions in m_points are read from that file.
class OGRLayerPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        KOGRDataSource* source = openOGRSource(m_driver, testDataPath("vector/mapinfo"), "tab");
        ASSERT_NE(source, nullptr);
        m_dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet("nc"));
        ASSERT_NE(m_dataSet, nullptr);
        m_layer.reset(static_cast<KOGRLayer*>(m_dataSet->createLayer()));
        m_points = countyPoints();
    }

    KOGRDriver m_driver;
    KOGRDataSet* m_dataSet = nullptr;
    KRef<KOGRLayer> m_layer;
    CountyPoints m_points;
};

TEST_F(OGRLayerPaintTest, AttributeFilterChoosesTheFeaturesDrawn) {
    LayerView view(m_layer.get(), 600, 260);
    const NameIs wake("'Wake'");
    m_layer->m_attributefilter = const_cast<NameIs*>(&wake);
    view.draw(m_dataSet->getEnvelope());
    // The filter is a local of this test and the layer belongs to the fixture, so the pointer is
    // cleared before the filter goes away.
    m_layer->m_attributefilter = nullptr;
    EXPECT_EQ(view.pixelAt(m_points.wakeX, m_points.wakeY), kBlack & 0xffffff);
    // White at Ashe shows that the filter held the county back; black at Wake alone would also be
    // seen with no filter at all.
    EXPECT_EQ(view.pixelAt(m_points.asheX, m_points.asheY), kWhite);
}

// The counties' own style: MapInfo's "no fill" brush and a black outline.
// The background shows inside the counties; the outlines are drawn.
TEST_F(OGRLayerPaintTest, NoFillBrushLeavesTheInteriorUnpainted) {
    // Copied before the view is made, because the view's constructor paints the layer black.
    const KRef<kcp_paint> own(
        new kcp_paint(*static_cast<KFeatureRenderSimple*>(m_layer->getRender())->getPaint()));
    // A grey background tells an unpainted interior from one filled with white, which a white
    // background would hide.
    constexpr std::uint32_t kGrey = 0xff808080;
    LayerView view(m_layer.get(), 600, 260);
    view.paintWith(*own);
    view.setBackground(kGrey);
    view.draw(m_dataSet->getEnvelope());
    EXPECT_EQ(view.pixelAt(m_points.wakeX, m_points.wakeY), kGrey & 0xffffff);
    EXPECT_EQ(view.pixelAt(m_points.asheX, m_points.asheY), kGrey & 0xffffff);
    int black = 0;
    int grey = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            black += view.pixel(x, y) == (kBlack & 0xffffff);
            grey += view.pixel(x, y) == (kGrey & 0xffffff);
        }
    }
    // Shows that outlines were drawn at all; a picture left entirely grey would pass the other
    // checks.
    EXPECT_GT(black, 2000);
    // Every pixel is either outline or background. A fill in some third colour, anywhere in the
    // 156000 pixels, would make the sum fall short.
    EXPECT_EQ(black + grey, view.width() * view.height());
}

TEST_F(OGRLayerPaintTest, UniqueValuesPaintByTheFeaturesField) {
    KRef<KFeatureRenderUnique> render(new KFeatureRenderUnique("NAME"));
    // Black is the paint for values without an entry of their own; Wake and Ashe get theirs below.
    // Seeing red and blue therefore shows that the value was looked up for each feature.
    KRef<kcp_paint> old(render->setPaint(solidPaint(kBlack).get()));
    const KDataString wake("Wake");
    const KDataString ashe("Ashe");
    KRef<kcp_paint> none(render->setValuePaint(solidPaint(kRed).get(), &wake));
    none.reset(render->setValuePaint(solidPaint(kBlue).get(), &ashe));
    KRef<KFeatureRender> previous(m_layer->setRender(render.get()));

    LayerView view(m_layer.get(), 600, 260);
    view.draw(m_dataSet->getEnvelope());
    EXPECT_EQ(view.pixelAt(m_points.wakeX, m_points.wakeY), kRed & 0xffffff);
    EXPECT_EQ(view.pixelAt(m_points.asheX, m_points.asheY), kBlue & 0xffffff);
}

// The kind a layer declares, as GeoJSON files of one kind of geometry
// declare it.
TEST(OGRLayerGeometryType, FromTheDeclaredKind) {
    // Multi-part lines and polygons share the kind of their single forms and a Z changes nothing,
    // but a multipoint has a kind of its own and a collection has none.
    const struct {
        const char* geometry;
        int type;
    } cases[] = {
        {R"({"type":"Point","coordinates":[1,2]})", KLG_Point},
        {R"({"type":"Point","coordinates":[1,2,3]})", KLG_Point},
        {R"({"type":"LineString","coordinates":[[0,0],[1,1]]})", KLG_Line},
        {R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]]]})", KLG_Line},
        {R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]})", KLG_Polygon},
        {R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]]]})", KLG_Polygon},
        {R"({"type":"MultiPoint","coordinates":[[1,2],[3,4]]})", KLG_MultiPoint},
        {R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[1,2]}]})",
         KLG_None},
    };
    ScratchFolder folder;
    KOGRDriver driver;
    // The source is opened on a folder that is still empty; each file is written just before its
    // set is opened by name.
    KOGRDataSource* source = openOGRSource(driver, folder.path().string(), "geojson");
    ASSERT_NE(source, nullptr);
    int n = 0;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.geometry);
        // A new name for each case, kind0, kind1 and so on, so that no case can be given the set
        // opened for an earlier one.
        const std::string name = "kind" + std::to_string(n++);
        // The file holds a single feature, so its one geometry settles the kind the layer
        // declares.
        folder.write((name + ".geojson").c_str(),
                     std::string(R"({"type":"FeatureCollection","features":[{"type":"Feature",)") +
                         R"("properties":{},"geometry":)" + entry.geometry + "}]}");
        KDataSet* dataSet = source->openDataSet(name.c_str());
        ASSERT_NE(dataSet, nullptr);
        KRef<KFeatureLayer> layer(static_cast<KFeatureLayer*>(dataSet->createLayer()));
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getGeometryType(), entry.type);
    }
}

// South Africa alone, from the MapInfo file and from its shapefile twin:
// Lesotho, a hole in it, stays unpainted in both (the OGR driver drew only
// the exterior ring and filled the hole).
TEST(OGRLayerHoles, HoleStaysOpenLikeInTheShapefileTwin) {
    registerDefaultDrivers();
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "DRIVER", "SHAPE");
    addString(*parameters, "DIR", testDataPath("vector").c_str());
    KDataSource* shapeSource = openDataSource(parameters.get());
    ASSERT_NE(shapeSource, nullptr);
    KDataSet* shapefile = shapeSource->openDataSet(kShapefileCountries.name);
    ASSERT_NE(shapefile, nullptr);
    KOGRDriver driver;
    KOGRDataSource* source =
        openOGRSource(driver, testDataPath(kMapInfoCountries.folder), kMapInfoCountries.extension);
    ASSERT_NE(source, nullptr);
    KDataSet* mapInfo = source->openDataSet(kMapInfoCountries.name);
    ASSERT_NE(mapInfo, nullptr);

    const NameIs southAfrica("'South Africa'");
    // 17 by 13 map units on 340 by 260 pixels, which makes 20 pixels per unit in both directions.
    const KRect view{16.0, -35.0, 33.0, -22.0};
    const double lesothoX = 28.25;
    const double lesothoY = -29.5;
    std::vector<KRef<KFeatureLayer>> layers;
    // The order matters: layers[0] is the MapInfo layer and layers[1] the shapefile's, and the
    // code below picks them by index.
    for (KDataSet* dataSet : {mapInfo, shapefile}) {
        layers.emplace_back(static_cast<KFeatureLayer*>(dataSet->createLayer()));
        ASSERT_TRUE(layers.back());
        layers.back()->m_attributefilter = const_cast<NameIs*>(&southAfrica);
    }
    // The shape driver evaluates rows; its filter is the real one.
    struct SouthAfricaRow : KAttributeFilter {
        // Selects a row by comparing the whole NAME text. An unknown field, a row too short to
        // hold it, a null value or a value that isn't a string gives 0, so such a row is left out.
        int evaluate(const KFeatureDataSet* dataSet,
                     std::span<const KRef<KData>> row) const override {
            const int field = dataSet->getFieldIndex("NAME");
            const KData* name =
                field >= 0 && field < static_cast<int>(row.size()) ? row[field].get() : nullptr;
            return name && name->getType() == KDT_String &&
                   std::string(static_cast<const KDataString*>(name)->getValue()) == "South Africa";
        }
    } southAfricaRow;
    layers[1]->m_attributefilter = &southAfricaRow;

    LayerView ogr(layers[0].get(), 340, 260);
    LayerView shape(layers[1].get(), 340, 260);
    ogr.draw(view);
    shape.draw(view);
    // southAfricaRow is declared after layers and so destroyed before them; clearing the pointers
    // keeps the layers from holding a filter that is gone.
    for (auto& layer : layers) layer->m_attributefilter = nullptr;
    EXPECT_EQ(shape.pixelAt(lesothoX, lesothoY), kWhite);
    EXPECT_EQ(ogr.pixelAt(lesothoX, lesothoY), kWhite);
    // A place in South Africa itself must be black, so the white at Lesotho can't come from a
    // country that wasn't drawn.
    EXPECT_EQ(ogr.pixelAt(24.0, -30.0), kBlack & 0xffffff);
    const Comparison result = compare(ogr, shape);
    EXPECT_GT(result.painted, 340 * 260 / 5);
    // One percent of the painted pixels may differ, since the two files needn't hold exactly the
    // same coordinates.
    EXPECT_LE(result.different, result.painted / 100);
}

}  // namespace
