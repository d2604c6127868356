// The paint an OGR feature style gives a layer, and the look and kind a
// MapInfo or DXF layer starts with.

#include "data/ogr/ogr_style_paint.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "data/ogr/ogr_data_set.h"
#include "data/ogr/ogr_layer.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/simple_render.h"
#include "ogr_test_support.h"
#include "symbols/kcp_paint.h"

namespace {

struct PaintParts {
    std::uint32_t penColor;
    int penWidth;
    int penStyle;
    std::uint32_t brushColor;
    std::uint32_t markerFill;
    int markerSize;
};

PaintParts partsOf(const kcp_paint& paint) {
    const auto& marker =
        static_cast<const kcp_pointsymbolelement&>(*paint.m_pointstyle->m_symbols.front());
    return {paint.m_pen->m_color, paint.m_pen->m_width,
            paint.m_pen->m_style, static_cast<const kcp_solidbrush&>(*paint.m_brush).m_color,
            marker.m_fillcolor,   static_cast<const kcp_elliptical&>(*marker.m_element).m_width};
}

void expectParts(const kcp_paint& paint, const PaintParts& expected) {
    const PaintParts parts = partsOf(paint);
    EXPECT_EQ(parts.penColor, expected.penColor);
    EXPECT_EQ(parts.penWidth, expected.penWidth);
    EXPECT_EQ(parts.penStyle, expected.penStyle);
    EXPECT_EQ(parts.brushColor, expected.brushColor);
    EXPECT_EQ(parts.markerFill, expected.markerFill);
    EXPECT_EQ(parts.markerSize, expected.markerSize);
}

// The default paint: black pen of width 1, black fill, a red disc 10 across.
constexpr PaintParts kDefault{0xff000000, 1, KCP_PEN_SOLID, 0xff000000, 0xff0000ff, 10};

TEST(OGRStylePaint, TakesWhatMapsCleanly) {
    const struct {
        const char* style;
        PaintParts expected;
    } cases[] = {
        {nullptr, kDefault},
        {"", kDefault},
        {"not a style(", kDefault},
        {"LABEL(t:\"x\")", kDefault},
        {"PEN(c:#zzzzzz)", kDefault},
        // MapInfo's pattern 1 ("no fill"): white of alpha 0.
        {R"(BRUSH(fc:#000000,bc:#ffffff,id:"mapinfo-brush-1,ogr-brush-1");)"
         R"(PEN(w:1px,c:#000000,id:"mapinfo-pen-2,ogr-pen-0",cap:r,j:r))",
         {0xff000000, 1, KCP_PEN_SOLID, 0x00ffffff, 0xff0000ff, 10}},
        {R"(BRUSH(fc:#102030,id:"mapinfo-brush-2,ogr-brush-0"))",
         {0xff000000, 1, KCP_PEN_SOLID, 0xff302010, 0xff0000ff, 10}},
        // A hatch fills with its fore colour.
        {R"(BRUSH(fc:#00ff00,id:"ogr-brush-2"))",
         {0xff000000, 1, KCP_PEN_SOLID, 0xff00ff00, 0xff0000ff, 10}},
        // The alpha byte is kept: 0 fills nothing, anything else fills.
        {"BRUSH(fc:#ff000000)", {0xff000000, 1, KCP_PEN_SOLID, 0x000000ff, 0xff0000ff, 10}},
        {"BRUSH(fc:#ff000080)", {0xff000000, 1, KCP_PEN_SOLID, 0x800000ff, 0xff0000ff, 10}},
        // Widths in pixels: 3 points are 3 pixels, 1 mm nearly 3, no unit mm.
        {R"(PEN(c:#0000ff,w:3pt,id:"mapinfo-pen-5,ogr-pen-2"))",
         {0xffff0000, 3, KCP_PEN_DASH, 0xff000000, 0xff0000ff, 10}},
        {"PEN(c:#0000ff80,w:1mm)", {0x80ff0000, 3, KCP_PEN_SOLID, 0xff000000, 0xff0000ff, 10}},
        {"PEN(w:0.1px)", kDefault},
        // A marker's colour fills it through the brush when there is none.
        {R"(SYMBOL(c:#00ff00,s:12pt,id:"mapinfo-sym-35,ogr-sym-10"))",
         {0xff000000, 1, KCP_PEN_SOLID, 0xff00ff00, 0xff00ff00, 12}},
        {"SYMBOL(c:#00ff00);BRUSH(fc:#0000ff)",
         {0xff000000, 1, KCP_PEN_SOLID, 0xffff0000, 0xff00ff00, 10}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.style ? entry.style : "(none)");
        const KRef<kcp_paint> paint(paintFromOGRStyle(entry.style, nullptr));
        ASSERT_TRUE(paint);
        expectParts(*paint, entry.expected);
    }
}

TEST(OGRStylePaint, ReadsANamedStyleFromTheTable) {
    OGRStyleTableH table = OGR_STBL_Create();
    ASSERT_TRUE(OGR_STBL_AddStyle(table, "water", "BRUSH(fc:#0000ff)"));
    const KRef<kcp_paint> paint(paintFromOGRStyle("@water", table));
    OGR_STBL_Destroy(table);
    EXPECT_EQ(static_cast<const kcp_solidbrush&>(*paint->m_brush).m_color, 0xffff0000u);
}

class OGRLayerLook : public ::testing::TestWithParam<OGRFixtureFile> {
protected:
    void SetUp() override {
        KOGRDataSource* source =
            openOGRSource(m_driver, testDataPath(GetParam().folder), GetParam().extension);
        ASSERT_NE(source, nullptr);
        m_dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet(GetParam().name));
        ASSERT_NE(m_dataSet, nullptr);
        m_layer.reset(dynamic_cast<KOGRLayer*>(m_dataSet->createLayer()));
        ASSERT_TRUE(m_layer);
    }

    const kcp_paint& layerPaint() const {
        const auto* render = dynamic_cast<const KFeatureRenderSimple*>(m_layer->getRender());
        EXPECT_TRUE(render && render->getType() == KFRT_Simple);
        return *render->getPaint();
    }

    KOGRDriver m_driver;
    KOGRDataSet* m_dataSet = nullptr;
    KRef<KOGRLayer> m_layer;
};

INSTANTIATE_TEST_SUITE_P(RealFiles, OGRLayerLook, ::testing::Values(kMapInfoCounties, kDxfCounties),
                         [](const ::testing::TestParamInfo<OGRFixtureFile>& info) {
                             return std::string(info.param.extension);
                         });

// Both declare no kind ("Unknown"); their features are polygons.
TEST_P(OGRLayerLook, UnknownKindTakesTheFirstGeometries) {
    EXPECT_EQ(OGR_GT_Flatten(m_dataSet->getOGRGeometryType()), wkbUnknown);
    EXPECT_EQ(m_layer->getGeometryType(), KLG_Polygon);
}

// The MapInfo counties have MapInfo's "no fill" brush and a black pen of one
// pixel; the DXF counties are black hatches.
TEST_P(OGRLayerLook, PaintIsTheFilesStyleInASimpleRender) {
    const bool mapInfo = std::string(GetParam().extension) == "tab";
    EXPECT_TRUE(m_layer->isStyledByData());
    expectParts(layerPaint(), {0xff000000, 1, KCP_PEN_SOLID, mapInfo ? 0x00ffffffu : 0xff000000u,
                               0xff0000ff, 10});
    // Reading the first feature for it leaves every feature to the queries.
    EXPECT_EQ(queriedRecords(*m_dataSet, nullptr).size(), mapInfo ? 100u : 108u);
}

// A GeoJSON layer of mixed kinds declares none; features without a geometry
// or of a kind not drawn are passed over.
TEST(OGRLayerKind, FirstDrawnGeometryGivesTheKindOfAnUnknownLayer) {
    ScratchFolder folder;
    folder.write("mixed.geojson",
                 R"({"type":"FeatureCollection","features":[)"
                 R"({"type":"Feature","properties":{},"geometry":null},)"
                 R"({"type":"Feature","properties":{},"geometry":{"type":"GeometryCollection",)"
                 R"("geometries":[{"type":"Point","coordinates":[1,2]}]}},)"
                 R"({"type":"Feature","properties":{},"geometry":{"type":"LineString",)"
                 R"("coordinates":[[0,0],[1,1]]}},)"
                 R"({"type":"Feature","properties":{},"geometry":{"type":"Point",)"
                 R"("coordinates":[5,5]}}]})");
    KOGRDriver driver;
    KOGRDataSource* source = openOGRSource(driver, folder.path().string(), "geojson");
    ASSERT_NE(source, nullptr);
    auto* dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet("mixed"));
    ASSERT_NE(dataSet, nullptr);
    EXPECT_EQ(OGR_GT_Flatten(dataSet->getOGRGeometryType()), wkbUnknown);
    KRef<KFeatureLayer> layer(static_cast<KFeatureLayer*>(dataSet->createLayer()));
    EXPECT_EQ(layer->getGeometryType(), KLG_Line);
    // No style in the file: the default paint.
    EXPECT_FALSE(layer->isStyledByData());
    expectParts(*static_cast<KFeatureRenderSimple*>(layer->getRender())->getPaint(), kDefault);
}

}  // namespace
