// The layer a shape data set makes: named after the set, its geometry kind
// from the file's shape type, its extent the set's, and no data set once
// the set is closed.

#include "data/shape/shape_layer.h"

#include <gtest/gtest.h>

#include "map/simple_render.h"
#include "shape_test_support.h"

namespace {

// One shapefile of the test data and the KLG_ constant its layer must report.
struct LayerCase {
    const char* name;
    int geometryType;
};

// ShapeSourceTest is also created as a plain object elsewhere, so it is no gtest fixture by
// itself; TestWithParam supplies that part and GetParam.
class ShapeLayerTest : public ShapeSourceTest, public testing::TestWithParam<LayerCase> {};

TEST_P(ShapeLayerTest, GeometryKindFromTheShapeType) {
    KShapeDataSet* dataSet = openSet(vectorDataFolder(), GetParam().name);
    ASSERT_TRUE(dataSet);
    KRef<KLayer> layer(dataSet->createLayer());
    ASSERT_TRUE(layer);
    // The checked cast proves the layer's real class before the calls that only KShapeLayer
    // offers.
    auto* shapeLayer = dynamic_cast<KShapeLayer*>(layer.get());
    ASSERT_TRUE(shapeLayer);
    EXPECT_STREQ(layer->getClassName(), "KShapeLayer");
    EXPECT_STREQ(layer->getName(), GetParam().name);
    EXPECT_EQ(layer->getType(), KLT_Feature);
    EXPECT_EQ(shapeLayer->getGeometryType(), GetParam().geometryType);
    EXPECT_EQ(shapeLayer->getDataSet(), dataSet);
    EXPECT_TRUE(dynamic_cast<KFeatureRenderSimple*>(shapeLayer->getRender()));
    const KRect extent = layer->getEnvelope();
    EXPECT_EQ(extent.m_left, dataSet->getEnvelope().m_left);
    EXPECT_EQ(extent.m_top, dataSet->getEnvelope().m_top);
}

// Points and lines each appear with two files, so differing sources must arrive at the same kind.
// A new entry needs only a set name in the vector data folder and its kind.
INSTANTIATE_TEST_SUITE_P(TestData, ShapeLayerTest,
                         testing::Values(LayerCase{"nc", KLG_Polygon},
                                         LayerCase{"esri_cities", KLG_Point},
                                         LayerCase{"storms_fixes_z", KLG_Point},
                                         LayerCase{"ne_coastline_50m", KLG_Line},
                                         LayerCase{"storms_xym", KLG_Line},
                                         LayerCase{"us_county_points_by_state", KLG_MultiPoint}));

TEST(ShapeLayer, ClosedDataSetLeavesTheLayerEmpty) {
    // Declared first, the driver is destroyed last, after the layer and the request.
    KShapeDriver driver;
    KRef<KParameters> request(new KParameters);
    addString(*request, "DIR", vectorDataFolder().c_str());
    KDataSource* source = driver.open(request.get());
    ASSERT_TRUE(source);
    KDataSet* dataSet = source->openDataSet("nc");
    ASSERT_TRUE(dataSet);
    KRef<KLayer> layer(dataSet->createLayer());
    // The KRef still holds the layer here, so the layer outlives its set and must report null
    // instead of a stale pointer.
    source->closeDataSet("nc");
    auto* shapeLayer = static_cast<KShapeLayer*>(layer.get());
    EXPECT_EQ(shapeLayer->getDataSet(), nullptr);
    EXPECT_EQ(shapeLayer->getGeometryType(), KLG_None);
    const KRect extent = layer->getEnvelope();
    // An empty extent is inverted, with left beyond right. A rectangle of zeros would fail, since
    // 0 is not greater than 0.
    EXPECT_GT(extent.m_left, extent.m_right);
}

}  // namespace
