// The redraw: what the control hands the layers, the order of the passes
// with their trace lines, and the cases that draw nothing but go on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/label_order.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map_test_support.h"
#include "symbols/surface.h"
#include "../support/trace_lines.h"

namespace {

using Lines = std::vector<std::string>;

// Colours as getSurfacePixel returns them: no alpha, and red in the lowest byte. The default mark
// colour 0xff0000ff therefore reads back as kRed.
constexpr std::uint32_t kWhite = 0x00ffffff;
constexpr std::uint32_t kRed = 0x000000ff;

// A 40 x 30 view of (0, 0)-(40, 30), one map unit per pixel, with the layers
// feature A (labelled), raster R and feature B.
class RedrawTest : public testing::Test {
protected:
    // The bounds are given as left, top, right, bottom. 40 map units over 40 pixels and 30 over 30
    // give scale 1 and the centre (20, 15), which the tests below rely on. The layers get the
    // indices 0 for A, 1 for R and 2 for B.
    void SetUp() override {
        ASSERT_TRUE(control.resize(40, 30));
        control.setMapBounds(KRect(0, 30, 40, 0));
        a = addFeatureLayer("A");
        a->setLabelExpression("NAME");
        map->addLayer(new TestRasterLayer("R", &log));
        b = addFeatureLayer("B");
        control.setMap(map.get());
    }

    // The tag also names the data set, so closing the set "A" affects layer A alone. The map owns
    // the layer, and the returned pointer is valid until the map lets go of it.
    TestFeatureLayer* addFeatureLayer(const char* tag) {
        auto* layer = new TestFeatureLayer(source.set(tag), &log);
        layer->m_tag = tag;
        map->addLayer(layer);
        return layer;
    }

    std::uint32_t pixel(int x, int y) const { return getSurfacePixel(control.m_hdc, x, y); }
    int countPixels(std::uint32_t color) const {
        int count = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) count += pixel(x, y) == color;
        }
        return count;
    }

    // Declared first, so the data sets are destroyed after the map and control that use them.
    TestSource source{"A", "B", "C"};
    KRef<KMap> map{new KMap};
    KMapControl_qt control;
    CallLog log;
    TestFeatureLayer* a = nullptr;
    TestFeatureLayer* b = nullptr;
};

TEST_F(RedrawTest, WritesEveryStageToTheTrace) {
    TraceLines trace("ON");
    control.redrawMapNew();
    EXPECT_EQ(trace.linesOf("KMapControl::redrawMapNew"), (Lines{"begin", "end"}));
    // The begin line holds the centre and the scale. Stages 5 and 7 appear once per layer, with
    // its index, and stage 10 once, since A is the one layer with a label expression.
    EXPECT_EQ(trace.linesOf("redrawNew"),
              (Lines{"begin 20.000000,15.000000,1.000000", "2", "3", "4", "5 0", "5 1", "5 2", "6",
                     "7 0", "7 1", "7 2", "8", "9", "10 0", "end"}));
    // The cache call for R comes before any paint, although R is second in the map: caching is a
    // pass of its own.
    EXPECT_EQ(log, (CallLog{"cache R", "paint A", "paint R", "paint B"}));
}

TEST_F(RedrawTest, TheViewSettersTraceTheirValues) {
    TraceLines trace("ON");
    control.setMapScale(2.5);
    // 40 units over 40 pixels and 30 over 30 bring the scale from 2.5 back to 1. The centre is the
    // middle of the bounds: (-10 + 30) / 2 = 10 and (10 - 20) / 2 = -5.
    control.setMapBounds(KRect(-10, 10, 30, -20));
    control.getPaintEnv()->setDodgeLabel(1);
    EXPECT_EQ(trace.linesOf("KMapControl::setMapScale"), (Lines{"begin", "m_mapscale=2.500000"}));
    EXPECT_EQ(
        trace.linesOf("KMapControl::setMapBounds"),
        (Lines{"begin", "m_mapscale=1.000000,m_mapcenterx=10.000000,m_mapcentery=-5.000000"}));
    EXPECT_EQ(trace.linesOf("KPaintEnv::setDodgeLabel"), (Lines{"b=1"}));
    EXPECT_EQ(control.getPaintEnv()->m_dodgelabel, 1);
}

TEST_F(RedrawTest, NothingIsTracedWithoutTheOption) {
    // The option names a different function, so the redraw must write no lines.
    TraceLines trace("KMapControl::setMapScale");
    control.redrawMapNew();
    EXPECT_TRUE(trace.linesOf("redrawNew").empty());
    EXPECT_TRUE(trace.linesOf("KMapControl::redrawMapNew").empty());
}

TEST_F(RedrawTest, HandsTheViewToEveryLayer) {
    control.m_rotation = 12.5;
    control.redrawMapNew();
    // B is the last layer, so its record shows that the view was still intact after the others had
    // drawn.
    const SeenView& seen = b->m_seen;
    EXPECT_DOUBLE_EQ(seen.centerx, 20);
    EXPECT_DOUBLE_EQ(seen.centery, 15);
    EXPECT_DOUBLE_EQ(seen.scale, 1);
    EXPECT_DOUBLE_EQ(seen.rotation, 12.5);
    EXPECT_EQ(seen.width, 40);
    EXPECT_EQ(seen.height, 30);
    EXPECT_TRUE(seen.hasSurface);
    EXPECT_TRUE(seen.hasClippers);
    const KPaintEnv* env = control.getPaintEnv();
    EXPECT_EQ(env->m_map, map.get());
    EXPECT_EQ(env->m_busy, 0);
    EXPECT_EQ(env->m_labelcount, 0);
    // The bounds follow from centre, size and scale: 20 - 40 / 2 = 0 on the left and 15 + 30 / 2 =
    // 30 at the top. The rotation of 12.5 does not widen them.
    const KRect bounds = env->getMapBounds();
    EXPECT_DOUBLE_EQ(bounds.m_left, 0);
    EXPECT_DOUBLE_EQ(bounds.m_top, 30);
}

// Rows count down from the top while map y grows upwards, so (39.5, 29.5) lands in column 39, row
// 0. In the rotated case the point lies (10.5, 0.5) from the centre; a quarter turn
// counter-clockwise makes that (-0.5, 10.5), which is 19.5 across and 15 - 10.5 = 4.5 down, pixel
// (19, 4).
TEST_F(RedrawTest, MapPointsLandOnTheirPixels) {
    struct {
        const char* name;
        double rotation;
        double x, y;
        int px, py;
    } cases[] = {
        {"left edge: column 0", 0, 0, 15, 0, 15},
        {"top-right corner pixel", 0, 39.5, 29.5, 39, 0},
        {"rotation 90: east of the centre is drawn north of it", 90, 30.5, 15.5, 19, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a->m_markx = c.x;
        a->m_marky = c.y;
        // B marks in the same red, so it is hidden to leave A as the one source of red pixels.
        b->m_visible = 0;
        control.m_rotation = c.rotation;
        control.redrawMapNew();
        EXPECT_EQ(pixel(c.px, c.py), kRed);
        // Also shows that each redraw clears the surface, or the marks of earlier cases would be
        // counted too.
        EXPECT_EQ(countPixels(kRed), 1);
    }
}

TEST_F(RedrawTest, ClearsToTheBackgroundColour) {
    control.m_bgcolor = 0x00ff8000;  // alpha is ignored
    // With both feature layers hidden no mark can cover the two corners that are read.
    b->m_visible = 0;
    a->m_visible = 0;
    control.redrawMapNew();
    EXPECT_EQ(pixel(0, 0), 0x00ff8000u);
    EXPECT_EQ(pixel(39, 29), 0x00ff8000u);
}

// Each view is spoiled on a control of its own, so one case cannot affect the next. The outer
// redraw still begins, clears and ends, but the inner one that visits the layers is not entered,
// and the busy flag must be back at 0.
TEST_F(RedrawTest, BadViewsDrawNoLayerButClear) {
    struct {
        const char* name;
        void (*spoil)(KMapControl&);
    } cases[] = {
        {"scale 0", [](KMapControl& c) { c.setMapScale(0); }},
        {"negative scale", [](KMapControl& c) { c.setMapScale(-1); }},
        {"bounds without area", [](KMapControl& c) { c.setMapBounds(KRect(3, 3, 3, 3)); }},
        {"a 0 x 0 view",
         [](KMapControl& c) {
             // Set directly and not through resize, so the 10 x 10 surface stays and its pixel (5,
             // 5) can still be read.
             c.m_width = 0;
             c.m_height = 0;
         }},
        {"no map", [](KMapControl& c) { c.setMap(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMapControl_qt control;
        ASSERT_TRUE(control.resize(10, 10));
        control.setMap(map.get());
        c.spoil(control);
        TraceLines trace("ON");
        control.redrawMapNew();
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(trace.linesOf("redrawNew").empty());
        EXPECT_EQ(trace.linesOf("KMapControl::redrawMapNew"), (Lines{"begin", "end"}));
        EXPECT_EQ(getSurfacePixel(control.m_hdc, 5, 5), kWhite) << "cleared";
        EXPECT_EQ(control.getPaintEnv()->m_busy, 0);
    }
}

// Both cases return before the "begin" line and before clearing. The control without a surface was
// never resized; the other has its busy flag set by hand, as if a redraw were running.
TEST_F(RedrawTest, DoesNothingWithoutASurfaceOrWhileBusy) {
    KMapControl_qt unsized;
    unsized.setMap(map.get());
    TraceLines trace("ON");
    unsized.redrawMapNew();

    control.getPaintEnv()->m_busy = 1;
    control.redrawMapNew();
    EXPECT_TRUE(trace.linesOf("KMapControl::redrawMapNew").empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pixel(0, 0), 0u) << "a new surface is black until the first redraw";
}

TEST_F(RedrawTest, ARedrawFromInsideARedrawIsIgnored) {
    // The outer redraw is still busy when A paints, so the inner call returns at once. Otherwise
    // it would paint A again, which would redraw again without end.
    a->m_duringPaint = [this] { control.redrawMapNew(); };
    control.redrawMapNew();
    EXPECT_EQ(log, (CallLog{"cache R", "paint A", "paint R", "paint B"}));
}

TEST_F(RedrawTest, ALayerWhoseDataSetWasClosedDrawsNothingAndTheRedrawGoesOn) {
    // Layer A stays in the map but paintLayer finds no data set and returns before logging.
    // Nothing else in the pass may depend on A having drawn.
    source.source()->closeDataSet("A");
    control.redrawMapNew();
    EXPECT_EQ(log, (CallLog{"cache R", "paint R", "paint B"}));
}

TEST_F(RedrawTest, ALayerRemovedWhileItDrawsLivesUntilItReturns) {
    const int alive = TestFeatureLayer::s_alive;
    a->m_duringPaint = [this] {
        // Drops the map's reference while A is still inside paintLayer. The write to m_tag on the
        // next line needs A to be alive, so the redraw must hold a reference of its own during the
        // call.
        map->removeLayer(0);
        a->m_tag = "A after removal";
    };
    control.redrawMapNew();
    // After the redraw A is gone, and the pointer a must not be used any more.
    EXPECT_EQ(TestFeatureLayer::s_alive, alive - 1);
    // R moved into A's place while A drew; the pass goes on with B.
    EXPECT_EQ(log, (CallLog{"cache R", "paint A", "paint B"}));
}

TEST_F(RedrawTest, SetMapReleasesTheOldMap) {
    const int alive = TestFeatureLayer::s_alive;
    // Makes the paint environment point to the map, so that the check for null further down means
    // something.
    control.redrawMapNew();
    map.reset();
    EXPECT_EQ(TestFeatureLayer::s_alive, alive) << "the control still holds the map";
    control.setMap(new KMap);
    // A and B are counted here; raster layer R has a counter of its own.
    EXPECT_EQ(TestFeatureLayer::s_alive, alive - 2);
    EXPECT_EQ(control.getPaintEnv()->m_map, nullptr) << "no pointer to the deleted map is kept";
    control.redrawMapNew();
    // The four entries come from the first redraw, and the second adds none.
    EXPECT_EQ(log.size(), 4u) << "the new map is empty";
}

// Layers are sorted by falling weight, and among equal weights the one later in the map comes
// first. With A at 3, B at 5 and C at 3 the order is B, then C before A. A weight of 9 does not
// help a layer without an expression.
TEST(LabelOrder, HighestWeightFirstAndLaterLayersWinTies) {
    struct LayerSpec {
        const char* tag;
        const char* expression;
        int weight;
    };
    struct {
        const char* name;
        std::vector<LayerSpec> layers;
        std::vector<std::string> order;
    } cases[] = {
        {"equal weights: the later layer first", {{"A", "NAME", 0}, {"B", "NAME", 0}}, {"B", "A"}},
        {"weight 5 before weight 3 whatever the map order",
         {{"A", "NAME", 3}, {"B", "NAME", 5}, {"C", "NAME", 3}},
         {"B", "C", "A"}},
        {"negative weights come last", {{"A", "NAME", -1}, {"B", "NAME", 0}}, {"B", "A"}},
        {"no expression or the empty text: no label pass",
         {{"A", nullptr, 9}, {"B", "", 9}, {"C", "NAME", 0}},
         {"C"}},
    };
    TestSource source({"set"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KRef<KMap> map(new KMap);
        CallLog log;
        // A raster layer has no labels and must not turn up in the result.
        map->addLayer(new TestRasterLayer("R", &log));
        for (const LayerSpec& spec : c.layers) {
            auto* layer = new TestFeatureLayer(source.set("set"), nullptr);
            layer->m_tag = spec.tag;
            layer->setLabelExpression(spec.expression);
            layer->m_labelweight = spec.weight;
            map->addLayer(layer);
        }
        std::vector<std::string> order;
        for (const KFeatureLayer* layer : KCollectLabelLayers(*map)) {
            // The cast is valid because every feature layer in this map was made as a
            // TestFeatureLayer above.
            order.push_back(static_cast<const TestFeatureLayer*>(layer)->m_tag);
        }
        EXPECT_EQ(order, c.order);
    }
}

}  // namespace
