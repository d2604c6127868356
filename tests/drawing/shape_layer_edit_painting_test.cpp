// A shape layer drawn while its data source is in edit mode: once an
// operation has been applied the layer shows the features as the edits
// leave them; undone, it shows the files again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/shape/shape_data_set.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_feature.h"
#include "drawing_test_support.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "kcp/kdata.h"
#include "map/unique_render.h"
#include "symbols/kcp_paint.h"
#include "shape_layer_test_support.h"

namespace {

class ShapeLayerEditPainting : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/corvane_edit_paint_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
            std::filesystem::copy_file(testDataPath("vector/nc") + extension,
                                       m_folder + "/nc" + extension);
        }
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string m_folder;
};

int featureNamed(KShapeDataSet& set, const char* name) {
    const int field = set.getFieldIndex("NAME");
    for (int fid = 0; fid < set.getFeatureCount(); ++fid) {
        KRef<KFeature> feature(set.readFeature(fid));
        const auto* value = static_cast<const KDataString*>(feature->getValue(field));
        if (value && std::string(value->getValue()) == name) return fid;
    }
    return -1;
}

std::vector<std::uint32_t> allPixels(const ShapeMapView& view, int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(view.pixel(x, y));
    return pixels;
}

// A unique-value render finds each record's paint from the field's stored
// bytes; in edit mode the values are made for every record. Both draw the
// same picture. SID74 repeats its numbers across the counties.
TEST_F(ShapeLayerEditPainting, UniqueValuesPaintTheSameFromStoredBytesAndFromValues) {
    ShapeMapView view(m_folder, "nc", 400, 200);
    ASSERT_TRUE(view.layer());
    auto* set = static_cast<KShapeDataSet*>(view.layer()->getDataSet());
    const int field = set->getFieldIndex("SID74");
    ASSERT_GE(field, 0);
    KRef<KFeatureRenderUnique> render(new KFeatureRenderUnique("SID74"));
    // Every other value gets a colour of its own; the rest the default.
    int seen = 0;
    for (int fid = 0; fid < set->getFeatureCount(); ++fid) {
        KRef<KData> value(set->readValue(field, fid));
        ASSERT_TRUE(value);
        if (render->findValue(value.get()) >= 0) continue;
        if (seen++ % 2) continue;
        const std::uint32_t colour = opaque(0x030201u * std::uint32_t(seen) + 0x000040u);
        KRef<kcp_paint> paint = makePaint(colour, colour);
        KRef<kcp_paint> none(render->setValuePaint(paint.get(), value.get()));
    }
    ASSERT_LT(seen, 60) << "values repeat";
    KRef<kcp_paint> grey = makePaint(opaque(0x808080), opaque(0x808080));
    KRef<kcp_paint> old(render->setPaint(grey.get()));
    KRef<KFeatureRender> previous(view.layer()->setRender(render.get()));
    view.control().setMapBounds(view.layer()->getEnvelope());

    view.control().redrawMapNew();
    const std::vector<std::uint32_t> fromBytes = allPixels(view, 400, 200);
    auto* source = static_cast<KShapeDataSource*>(set->getDataSource());
    ASSERT_EQ(source->beginEdit(), 1);
    view.control().redrawMapNew();
    const std::vector<std::uint32_t> fromValues = allPixels(view, 400, 200);
    EXPECT_EQ(fromBytes, fromValues);

    // The picture holds the grey default and many value colours.
    const std::set<std::uint32_t> colours(fromBytes.begin(), fromBytes.end());
    EXPECT_TRUE(colours.count(0x808080u));
    EXPECT_GT(colours.size(), 10u);
}

TEST_F(ShapeLayerEditPainting, DrawsTheFeaturesAsTheEditsLeaveThem) {
    ShapeMapView view(m_folder, "nc", 400, 200);
    ASSERT_TRUE(view.layer());
    view.paintWith(opaque(kRed));
    view.control().setMapBounds(view.layer()->getEnvelope());
    auto* set = static_cast<KShapeDataSet*>(view.layer()->getDataSet());
    auto* source = static_cast<KShapeDataSource*>(set->getDataSource());
    const int wake = featureNamed(*set, "Wake");
    ASSERT_GE(wake, 0);

    // Wake county (Raleigh) deleted, and a triangle out at sea inserted.
    ASSERT_EQ(source->beginEdit(), 1);
    source->startEditOperation();
    KRef<KShapeFeature> county(set->readFeature(wake));
    ASSERT_EQ(county->deleteFeature(), 1);
    KRef<KFeature> added(set->createFeature());
    auto triangle = std::make_unique<KPolygon>();
    const double xs[] = {-76.4, -75.9, -76.15, -76.4};
    const double ys[] = {34.0, 34.0, 34.4, 34.0};
    triangle->addPart(4, xs, ys);
    added->setGeometry(std::move(triangle));
    ASSERT_EQ(added->save(), 1);
    source->stopEditOperation();

    const kcp_point raleigh = view.control().mapToScreen(KPoint(-78.64, 35.78));
    const kcp_point sea = view.control().mapToScreen(KPoint(-76.15, 34.15));
    view.control().redrawMapNew();
    const KDrawStats& stats = view.control().getPaintEnv()->m_stats;
    EXPECT_EQ(stats.featuresDrawn, 100);
    EXPECT_EQ(view.pixel(raleigh.m_x, raleigh.m_y), kWhite);
    EXPECT_EQ(view.pixel(sea.m_x, sea.m_y), kRed);

    ASSERT_EQ(source->undo(), 1);
    view.control().redrawMapNew();
    EXPECT_EQ(view.control().getPaintEnv()->m_stats.featuresDrawn, 100);
    EXPECT_EQ(view.pixel(raleigh.m_x, raleigh.m_y), kRed);
    EXPECT_EQ(view.pixel(sea.m_x, sea.m_y), kWhite);
    EXPECT_EQ(source->endEdit(false), 1);
}

}  // namespace
