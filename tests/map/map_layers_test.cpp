// The map's layer list: unique names, moving, removing, ownership; the
// scale-range rule of layers and labels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "map/feature_render.h"
#include "map/map.h"
#include "map_test_support.h"

namespace {

// Lists the names in map order. A layer may have no name, and a std::string must not be built from
// a null pointer, hence the placeholder.
std::vector<std::string> layerNames(const KMap& map) {
    std::vector<std::string> names;
    for (int i = 0; i < static_cast<int>(map.getLayerCount()); ++i) {
        const char* name = map.getLayer(i)->getName();
        names.push_back(name ? name : "(none)");
    }
    return names;
}

// A layer of the named set, renamed as given (none: keeps the set's name).
KLayer* layerOf(const TestSource& source, const char* set, const char* rename = nullptr) {
    // The new layer has no owner yet; the map it is added to takes it over. The null log means
    // that painting it would record nothing.
    auto* layer = new TestFeatureLayer(source.set(set), nullptr);
    if (rename) layer->setName(rename);
    return layer;
}

TEST(AddLayer, NamesALayerAfterItsSetWithTheFirstFreeNumber) {
    TestSource source({"roads", "rivers"});
    KRef<KMap> map(new KMap);
    map->addLayer(layerOf(source, "roads"));
    map->addLayer(layerOf(source, "roads"));
    map->addLayer(layerOf(source, "roads"));
    EXPECT_EQ(layerNames(*map), (std::vector<std::string>{"roads", "roads1", "roads2"}));

    // Takes out "roads1" and leaves "roads" and "roads2". The next layer fills the gap with 1
    // instead of counting on to 3.
    map->removeLayer(1);
    map->addLayer(layerOf(source, "roads"));
    EXPECT_EQ(layerNames(*map).back(), "roads1") << "the smallest number no layer bears";

    map->addLayer(layerOf(source, "rivers", "my rivers"));
    EXPECT_EQ(layerNames(*map).back(), "my rivers") << "no layer bears the set's name";
}

// The second layer always arrives as "new". It is renamed after its set when an earlier layer
// bears exactly the set's name "roads"; "Roads" and "roads " do not count, so there it stays
// "new".
TEST(AddLayer, ComparesNamesExactly) {
    struct {
        const char* name;
        const char* existing;
        const char* expected;
    } cases[] = {
        {"other case", "Roads", "new"},
        {"longer name", "roads ", "new"},
        {"same name", "roads", "roads1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSource source({"roads"});
        KRef<KMap> map(new KMap);
        map->addLayer(layerOf(source, "roads", c.existing));
        map->addLayer(layerOf(source, "roads", "new"));
        EXPECT_EQ(layerNames(*map)[1], c.expected);
    }
}

// TestRasterLayer returns a null data set, so there is no set name to number and both layers may
// share the name "layer". Adding a null pointer leaves the list at two entries.
TEST(AddLayer, ALayerWithoutADataSetKeepsItsName) {
    CallLog log;
    KRef<KMap> map(new KMap);
    map->addLayer(new TestRasterLayer("a", &log));
    map->addLayer(new TestRasterLayer("b", &log));
    map->addLayer(nullptr);
    EXPECT_EQ(layerNames(*map), (std::vector<std::string>{"layer", "layer"}));
}

// The target index counts after the layer has been taken out. Moving 0 to 2 takes A out of A, B, C
// and inserts it at index 2 of B, C, which gives B, C, A. Moving a layer onto its own place
// succeeds with 1; an index outside 0 to 2 on either side returns 0 and changes nothing.
TEST(MoveLayer, TakesOutAndInserts) {
    struct {
        int from, to;
        int result;
        std::vector<std::string> order;
    } cases[] = {
        {0, 2, 1, {"B", "C", "A"}},  {2, 0, 1, {"C", "A", "B"}}, {1, 2, 1, {"A", "C", "B"}},
        {1, 1, 1, {"A", "B", "C"}},  {1, 3, 0, {"A", "B", "C"}}, {3, 0, 0, {"A", "B", "C"}},
        {-1, 0, 0, {"A", "B", "C"}},
    };
    TestSource source({"set"});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        KRef<KMap> map(new KMap);
        for (const char* name : {"A", "B", "C"}) map->addLayer(layerOf(source, "set", name));
        EXPECT_EQ(map->moveLayer(c.from, c.to), c.result);
        EXPECT_EQ(layerNames(*map), c.order);
    }
}

TEST(RemoveLayer, ReleasesTheLayerAndClosesTheGap) {
    TestSource source({"set"});
    KRef<KMap> map(new KMap);
    for (const char* name : {"A", "B", "C"}) map->addLayer(layerOf(source, "set", name));
    // A second reference to C, so that removing it from the map later does not delete it.
    KRef<KLayer> kept(map->getLayer(2));
    // The counter is shared by all test feature layers in the process, so the checks compare with
    // this value and not with a fixed number.
    const int before = TestFeatureLayer::s_alive;

    // With three layers the valid indices are 0 to 2. One past the end and a negative index are
    // both ignored.
    map->removeLayer(3);
    map->removeLayer(-1);
    EXPECT_EQ(map->getLayerCount(), 3u);

    map->removeLayer(0);
    EXPECT_EQ(TestFeatureLayer::s_alive, before - 1) << "nobody else held A";
    // With A gone the list is B, C, so index 1 now means C.
    map->removeLayer(1);
    EXPECT_EQ(TestFeatureLayer::s_alive, before - 1) << "C is still held here";
    EXPECT_EQ(layerNames(*map), (std::vector<std::string>{"B"}));
    EXPECT_EQ(map->getLayer(1), nullptr);
    EXPECT_STREQ(kept->getName(), "C");
}

TEST(KMapOwnership, DeletingTheMapReleasesLayersAndCrs) {
    // Taken before the map exists, so the count must be back at this value once the block below
    // has ended and the map with its two layers is gone.
    const int before = TestFeatureLayer::s_alive;
    TestSource source({"set"});
    {
        KRef<KMap> map(new KMap);
        map->addLayer(layerOf(source, "set"));
        map->addLayer(layerOf(source, "set"));
        map->setCRS(KCoordinateReferenceSystem::fromWkt(
            R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
            R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])"));
        ASSERT_NE(map->getCRS(), nullptr);
        // Setting null drops the reference system and leaves the layers alone.
        map->setCRS(nullptr);
        EXPECT_EQ(map->getCRS(), nullptr);
        EXPECT_EQ(TestFeatureLayer::s_alive, before + 2);
    }
    EXPECT_EQ(TestFeatureLayer::s_alive, before);
}

// Both bounds belong to the range and have a tiny slack for rounding. With a minimum of 10, a
// scale 1e-14 below it still passes while one 1e-12 below it fails. A bound of 0 or -5 is not
// compared at all, so any scale passes on that side.
TEST(ScaleRange, ABoundOfZeroOrLessIsNoBound) {
    struct {
        double scalemin, scalemax, s;
        bool inRange;
    } cases[] = {
        {0, 0, 1e-9, true},          {0, 0, 1e9, true},         {10, 0, 9.9, false},
        {10, 0, 10, true},           {10, 0, 10 - 1e-14, true}, {10, 0, 10 - 1e-12, false},
        {0, 100, 100 + 1e-14, true}, {0, 100, 100.5, false},    {-5, -5, 1e9, true},
        {10, 100, 50, true},         {10, 100, 5, false},       {10, 100, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "range " << c.scalemin << ".." << c.scalemax << " scale " << c.s);
        EXPECT_EQ(KScaleInRange(c.s, c.scalemin, c.scalemax), c.inRange);
    }
}

TEST(ScaleRange, VisibilityAndLabelsFollowTheirOwnRanges) {
    TestSource source({"set"});
    KRef<TestFeatureLayer> layer(new TestFeatureLayer(source.set("set"), nullptr));
    // Drawing gets a lower bound of 10 and labels an upper bound of 20, and the two are checked
    // apart. At 15 both hold; at 30 the layer is drawn but its labels are not wanted.
    layer->m_scalemin = 10;
    layer->m_labelscalemax = 20;
    EXPECT_TRUE(layer->isDrawnAtScale(30));
    EXPECT_FALSE(layer->areLabelsWantedAtScale(15)) << "no label expression";

    layer->setLabelExpression("");
    EXPECT_FALSE(layer->areLabelsWantedAtScale(15)) << "the empty text labels nothing";
    layer->setLabelExpression("NAME");
    EXPECT_TRUE(layer->areLabelsWantedAtScale(15));
    EXPECT_FALSE(layer->areLabelsWantedAtScale(30));
    EXPECT_STREQ(layer->getLabelExpression(), "NAME");

    // Switching the layer off wins over the scale, since 30 is still within its range.
    layer->m_visible = 0;
    EXPECT_FALSE(layer->isDrawnAtScale(30));
}

// A new layer must be ready to draw without further setup: it has a render and one label render
// for each kind of geometry, while labels stay off because the expression is null.
TEST(FeatureLayer, StartsWithASimpleRenderAndThreeLabelRenders) {
    TestSource source({"set"});
    KRef<TestFeatureLayer> layer(new TestFeatureLayer(source.set("set"), nullptr));
    ASSERT_NE(layer->getRender(), nullptr);
    EXPECT_EQ(layer->getRender()->getType(), KFRT_Simple);
    EXPECT_EQ(layer->getPointLabelRender()->getType(), KLRT_Point);
    EXPECT_EQ(layer->getLineLabelRender()->getType(), KLRT_Line);
    EXPECT_EQ(layer->getLineLabelRender()->m_style, KLLS_Normal);
    EXPECT_EQ(layer->getLineLabelRender()->m_linksame, 0);
    EXPECT_EQ(layer->getPolygonLabelRender()->getType(), KLRT_Polygon);
    EXPECT_EQ(layer->getType(), KLT_Feature);
    EXPECT_EQ(layer->getGeometryType(), KLG_None);
    EXPECT_EQ(layer->getLabelExpression(), nullptr);
    EXPECT_EQ(layer->m_labelweight, 0);
}

TEST(FeatureLayer, AClosedDataSetIsNoLongerReached) {
    TestSource source({"roads", "rivers"});
    KRef<TestFeatureLayer> layer(new TestFeatureLayer(source.set("roads"), nullptr));
    ASSERT_NE(layer->getFeatureDataSet(), nullptr);
    // The source closes the set while the layer still refers to it. The layer must then report
    // null instead of a stale pointer, and its envelope becomes the empty rectangle, whose right
    // edge lies left of its left edge.
    source.source()->closeDataSet("roads");
    EXPECT_EQ(layer->getDataSet(), nullptr);
    EXPECT_EQ(layer->getFeatureDataSet(), nullptr);
    const KRect envelope = layer->getEnvelope();
    EXPECT_LT(envelope.m_right, envelope.m_left) << "the empty rectangle";

    KRef<KMap> map(new KMap);
    map->addLayer(layer.get());
    // The name was copied to the layer with setName in its constructor, so it outlasts the closed
    // set.
    EXPECT_STREQ(map->getLayer(0)->getName(), "roads");
}

}  // namespace
