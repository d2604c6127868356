// The KSP layer end to end: a real shapefile converted to KSP, opened as
// Add Data opens it (the "KSP" driver the map control registers) and drawn
// through the control, pixel for pixel as the shape layer draws the
// shapefile, reading only the quadtree blocks in view.

#include "data/ksp/ksp_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_source.h"
#include "data/driver_registry.h"
#include "data/ksp/ksp_format.h"
#include "data/ksp/ksp_quadtree.h"
#include "data/ksp/ksp_writer.h"
#include "kcp/kcp_conv.h"
#include "kcp/kdata.h"
#include "ksp_test_support.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/paint_env.h"
#include "map/simple_render.h"
#include "symbols/kcp_paint.h"

namespace {

// The paint's colour word has red in its lowest byte, while surface pixels have it in bits 16 to
// 23. A pixel painted with kRed therefore reads back as 0xffff0000, and countOf() looks for
// 0xff0000.
constexpr std::uint32_t kRed = 0xff0000ff;

// A control of its own showing one layer opened through the registry;
// pixels are 0xffRRGGBB words.
class MapView {
public:
    // When the source or the data set cannot be opened, the constructor returns early and layer()
    // stays null. Tests must check layer() before they draw or use the layer.
    MapView(const char* driver, const std::string& folder, const char* name, const char* kspext)
        : m_map(new KMap) {
        // countOf() matches one exact colour, so edge pixels blended with the background would be
        // missed.
        KCPSetConfigOption("KCP_ANTIALIAS", "NO");
        // draw() relies on this size: its buffer and row loop are fixed at 200 by 120.
        m_control.resize(200, 120);
        KRef<KParameters> parameters(new KParameters);
        addString(*parameters, "DIR", folder.c_str());
        addString(*parameters, "DRIVER", driver);
        if (kspext) addString(*parameters, "KSPEXT", kspext);
        KDataSource* source = openDataSource(parameters.get());
        KDataSet* dataSet = source ? source->openDataSet(name) : nullptr;
        if (!dataSet) return;
        m_layer.reset(static_cast<KFeatureLayer*>(dataSet->createLayer()));
        KRef<kcp_paint> paint(new kcp_paint);
        // Fill and outline get the same colour, so every painted pixel of a shape counts as red.
        // The cast relies on a new kcp_paint starting out with a solid brush.
        static_cast<kcp_solidbrush*>(paint->m_brush.get())->m_color = kRed;
        paint->m_pen->m_color = kRed;
        // setPaint() hands back the paint it replaced. Holding it in a KRef releases it when the
        // constructor ends.
        KRef<kcp_paint> old(
            static_cast<KFeatureRenderSimple*>(m_layer->getRender())->setPaint(paint.get()));
        m_map->addLayer(m_layer.get());
        m_control.setMap(m_map.get());
    }

    KFeatureLayer* layer() const { return m_layer.get(); }
    KMapControl_qt& control() { return m_control; }

    // Draws the view and answers the surface's pixels.
    std::vector<std::uint32_t> draw(const KRect& bounds) {
        // The bounds must be set before the redraw, and the rows fetched after it. The pixels are
        // copied out, so a result stays valid when the same view is drawn again.
        m_control.setMapBounds(bounds);
        m_control.redrawMapNew();
        int bytesPerLine = 0;
        const unsigned char* rows = m_control.getImageRows(&bytesPerLine);
        std::vector<std::uint32_t> pixels(200 * 120);
        // Without an image the loop does not run and all pixels stay 0. Rows are copied one at a
        // time because a surface row may be longer than the 800 bytes of its 200 pixels.
        for (int y = 0; rows && y < 120; ++y) {
            std::memcpy(&pixels[200 * y], rows + y * bytesPerLine, 200 * sizeof(std::uint32_t));
        }
        return pixels;
    }
    const KDrawStats& stats() const { return m_control.getPaintEnv()->m_stats; }

private:
    KMapControl_qt m_control;
    KRef<KMap> m_map;
    KRef<KFeatureLayer> m_layer;
};

// The mask drops the alpha byte, so 0xffff0000 counts as 0xff0000. Each comparison adds 1 or 0.
int countOf(const std::vector<std::uint32_t>& pixels, std::uint32_t rgb) {
    int count = 0;
    for (std::uint32_t pixel : pixels) count += (pixel & 0xffffff) == rgb;
    return count;
}

// Holds two views of the same counties, one reading the shapefile and one reading the KSP set
// converted from it, so that tests can compare their pixels and statistics.
class KspLayerPainting : public KspSourceTest, public ::testing::Test {
protected:
    // The shape view comes first because its open data set is the source of the conversion. The
    // KSP view can be made only once the files are written.
    void SetUp() override {
        m_shape = std::make_unique<MapView>("SHAPE", vectorDataFolder(), "nc", nullptr);
        ASSERT_TRUE(m_shape->layer());
        auto* shapefile = static_cast<KFeatureDataSet*>(m_shape->layer()->getDataSet());
        KKspWriteOptions options;
        // This must be the extension passed as KSPEXT to the KSP view below, or that view would
        // look for a geometry file of another name.
        options.extension = "gsf";
        ASSERT_EQ(KSPWriteDataSet(shapefile, m_folder.path("nc"), options), 1);
        m_ksp = std::make_unique<MapView>("KSP", m_folder.path(), "nc", "gsf");
        ASSERT_TRUE(m_ksp->layer());
    }

    // Declared before the views, the folder is destroyed after them and so outlives the set that
    // m_ksp reads from it.
    ScratchFolder m_folder;
    std::unique_ptr<MapView> m_shape;
    std::unique_ptr<MapView> m_ksp;
};

}  // namespace

TEST_F(KspLayerPainting, DrawsAsTheShapeLayerDoes) {
    // The checked cast proves that the registry's "KSP" driver made this layer; a layer of another
    // type would give null.
    auto* layer = dynamic_cast<KKspLayer*>(m_ksp->layer());
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->getClassName(), "KKspLayer");
    EXPECT_STREQ(layer->getName(), "nc");
    EXPECT_EQ(layer->getGeometryType(), KLG_Polygon);

    // Both views draw the same bounds, taken from one layer, since their pixels could not line up
    // otherwise.
    const KRect whole = m_ksp->layer()->getEnvelope();
    const std::vector<std::uint32_t> expected = m_shape->draw(whole);
    const std::vector<std::uint32_t> drawn = m_ksp->draw(whole);
    // Two blank images would also be equal, so the test first makes sure that something was
    // painted.
    EXPECT_GT(countOf(drawn, 0xff0000), 1000);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(m_ksp->stats().featuresDrawn, 100);
    // The written set has 4 levels, and a view of everything reads all 1 + 4 + 16 + 64 = 85
    // blocks.
    EXPECT_EQ(layer->getBlocksRead(), ksp_format::blockCount(4));
}

TEST_F(KspLayerPainting, ACornerViewReadsOnlyItsBlocks) {
    auto* layer = static_cast<KKspLayer*>(m_ksp->layer());
    // The south-western corner of the state: a few counties.
    const KRect corner(-84.4, 35.3, -83.6, 34.9);
    const std::vector<std::uint32_t> expected = m_shape->draw(corner);
    const long long shapeDrawn = m_shape->stats().featuresDrawn;
    const std::vector<std::uint32_t> drawn = m_ksp->draw(corner);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(m_ksp->stats().featuresDrawn, shapeDrawn);
    // Equal counts of 0 would prove nothing.
    EXPECT_GT(shapeDrawn, 0);
    EXPECT_LT(m_ksp->stats().featuresRead, 100);

    const KRect header = layer->getEnvelope();
    // KRect takes its values as left, top, right, bottom, but KBox as minx, miny, maxx, maxy, so
    // bottom and top change places here.
    const KBox root{header.m_left, header.m_bottom, header.m_right, header.m_top};
    // The bounds come from the paint environment and not from the requested corner. The corner is
    // 0.8 by 0.4 and the control 200 by 120, so their proportions differ, and the blocks read
    // depend on the bounds really used for drawing.
    const KRect view = m_ksp->control().getPaintEnv()->getMapBounds();
    const std::vector<int> cells =
        kspCellsMeeting(root, 4, KBox{view.m_left, view.m_bottom, view.m_right, view.m_top});
    EXPECT_EQ(layer->getBlocksRead(), static_cast<int>(cells.size()));
    // Fewer than 10 of the 85 blocks: the check above would also hold if every cell met the view.
    EXPECT_LT(layer->getBlocksRead(), 10);
}

TEST_F(KspLayerPainting, DeletedRecordIsNotDrawn) {
    const KRect whole = m_ksp->layer()->getEnvelope();
    const std::vector<std::uint32_t> before = m_ksp->draw(whole);
    // Record 0 is Ashe county, in the north-west. The set is opened anew
    // to read the changed index.
    patchByte(m_folder.path("nc.kpi"), ksp_format::recordEntryOffset(100, 0) + 8, 1);
    // The patch sets the last byte of record 0's 9-byte index entry, which marks the record as
    // deleted. The geometry file is untouched, so its blocks still list the record.
    MapView reopened("KSP", m_folder.path(), "nc", "gsf");
    ASSERT_TRUE(reopened.layer());
    const std::vector<std::uint32_t> after = reopened.draw(whole);
    // The deleted record is still counted as read, since a block names it, but it is dropped
    // before decoding: 100 read, 99 decoded and 99 drawn.
    EXPECT_EQ(reopened.stats().featuresRead, 100);
    EXPECT_EQ(reopened.stats().recordsDecoded, 99);
    EXPECT_EQ(reopened.stats().featuresDrawn, 99);
    EXPECT_LT(countOf(after, 0xff0000), countOf(before, 0xff0000));
}

TEST_F(KspLayerPainting, ClosedDataSetLeavesTheLayerEmpty) {
    auto* layer = static_cast<KKspLayer*>(m_ksp->layer());
    KDataSource* source = layer->getDataSet()->getDataSource();
    // The layer is still in the map when its data set goes away. It has to let go of the set and
    // then draw as an empty layer.
    source->closeDataSet("nc");
    EXPECT_EQ(layer->getDataSet(), nullptr);
    EXPECT_EQ(layer->getGeometryType(), KLG_None);
    // The bounds are written out because the layer no longer has a data set to take them from.
    const std::vector<std::uint32_t> drawn = m_ksp->draw(KRect(-85, 37, -75, 33));
    EXPECT_EQ(countOf(drawn, 0xff0000), 0);
    EXPECT_EQ(layer->getBlocksRead(), 0);
}
