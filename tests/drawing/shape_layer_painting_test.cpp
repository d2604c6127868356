// The shape layer end to end: a real shapefile drawn through the map
// control, its counters and trace, and files or records that cannot be
// read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_source.h"
#include "data/shape/shape_data_set.h"
#include "data/shape/shape_driver.h"
#include "data/shapefile/shape_object.h"
#include "drawing_test_support.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/label_cache.h"
#include "map/label_record.h"
#include "shape_layer_test_support.h"
#include "../support/trace_lines.h"

namespace {

using Lines = std::vector<std::string>;

// North Carolina's counties: 100 polygons.
TEST(ShapeLayerPainting, DrawsACountyFileThroughTheControl) {
    ShapeMapView view(testDataPath("vector"), "nc", 400, 200);
    ASSERT_TRUE(view.layer());
    view.paintWith(opaque(kRed));
    view.layer()->setLabelExpression("NAME");
    view.control().setMapBounds(view.layer()->getEnvelope());
    TraceLines trace("KShapeLayer::paintLayer");
    view.control().redrawMapNew();
    // Raleigh (-78.64, 35.78) lies in Wake county.
    const kcp_point raleigh = view.control().mapToScreen(KPoint(-78.64, 35.78));
    EXPECT_EQ(view.pixel(raleigh.m_x + 12, raleigh.m_y + 12), kRed);
    EXPECT_EQ(view.pixel(399, 0), kWhite);
    const KDrawStats& stats = view.control().getPaintEnv()->m_stats;
    EXPECT_EQ(stats.featuresRead, 100);
    EXPECT_EQ(stats.recordsDecoded, 100);
    EXPECT_EQ(stats.featuresDrawn, 100);
    EXPECT_GE(view.layer()->getLabelCache()->getRecordCount(), 100);
    const Lines lines = trace.linesOf("KShapeLayer::paintLayer");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
              (Lines{"begin", "1", "2", "3", "SHPReadObject begin"}));
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"4", "5", "end"}));
}

TEST(ShapeLayerPainting, RecordsOutsideTheViewAreNotDrawn) {
    ShapeMapView view(testDataPath("vector"), "nc", 100, 100);
    ASSERT_TRUE(view.layer());
    // A corner of the state: a few counties only.
    view.control().setMapBounds(KRect(-84.4, 35.3, -83.6, 34.9));
    view.control().redrawMapNew();
    const KDrawStats& stats = view.control().getPaintEnv()->m_stats;
    EXPECT_EQ(stats.featuresRead, 100);
    EXPECT_GT(stats.featuresDrawn, 0);
    EXPECT_LT(stats.featuresDrawn, 15);
}

TEST(ShapeLayerPainting, AFileFarSmallerThanTheViewDrawsNothing) {
    ShapeMapView view(testDataPath("vector"), "nc", 100, 100);
    ASSERT_TRUE(view.layer());
    // nc spans about 9 by 3 degrees; a view 2000 times as wide and high.
    view.control().setMapBounds(KRect(-80 - 9000, 35 + 3000, -80 + 9000, 35 - 3000));
    view.control().redrawMapNew();
    EXPECT_EQ(view.control().getPaintEnv()->m_stats.featuresRead, 0);
}

// The label of a record comes from its table field: numbers formatted as
// the engine always did, texts without their padding.
TEST(ShapeRecordLabels, TextOfEveryFieldKind) {
    KShapeDriver driver;
    KRef<KParameters> request(new KParameters);
    KDataString dir(testDataPath("vector").c_str());
    request->addParameter(&dir, "DIR");
    KDataSource* source = driver.open(request.get());
    auto* nc = source ? static_cast<KShapeDataSet*>(source->openDataSet("nc")) : nullptr;
    ASSERT_TRUE(nc);
    KRef<KFeatureLayer> layer(static_cast<KFeatureLayer*>(nc->createLayer()));
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlue));
    // Ashe county, record 0, whole in the view.
    SHPObjectPtr ashe(SHPReadObject(nc->getShapeHandle(), 0));
    ASSERT_TRUE(ashe);
    struct Case {
        const char* field;
        const char* text;  // none: no label
    } cases[] = {{"NAME", "Ashe"}, {"CRESS_ID", "5"}, {"AREA", "0.114000"}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        DrawingCanvas canvas(100, 100, KRect(-81.8, 36.65, -81.2, 36.05));
        KLabelCache* cache = layer->getLabelCache();
        clearLabels(cache);
        const int field = c.field ? nc->getFieldIndex(c.field) : -1;
        KShapeDriver::paintShpFeature(canvas.env(), ashe.get(), nc->getTableHandle(), 0, field,
                                      layer.get(), paint.get(), nullptr);
        EXPECT_EQ(canvas.pixel(50, 50), kRed);
        if (!c.text) {
            EXPECT_EQ(cache->getRecordCount(), 0);
            continue;
        }
        ASSERT_EQ(cache->getRecordCount(), 1) << c.field;
        ASSERT_TRUE(cache->startReading());
        KLabelRecord record;
        ASSERT_TRUE(cache->readRecord(record));
        ASSERT_EQ(record.count, 1);
        EXPECT_EQ(record.pieces[0].text, c.text) << c.field;
    }
}

// A copy of nc whose .shx sends one record past the end of the .shp.
class DamagedShapefileTest : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/corvane_damaged_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        for (const char* extension : {".shp", ".shx", ".dbf"}) {
            std::ifstream in(testDataPath("vector/nc") + extension, std::ios::binary);
            std::ofstream out(m_folder + "/nc" + extension, std::ios::binary);
            out << in.rdbuf();
        }
        // The offset word of record 3's .shx entry (100-byte header, then 8
        // bytes per record), big-endian.
        std::FILE* shx = std::fopen((m_folder + "/nc.shx").c_str(), "r+b");
        ASSERT_TRUE(shx);
        std::fseek(shx, 100 + 8 * 3, SEEK_SET);
        const unsigned char far[4] = {0x7f, 0, 0, 0};
        std::fwrite(far, 1, 4, shx);
        std::fclose(shx);
    }
    void TearDown() override {
        for (const char* extension : {".shp", ".shx", ".dbf"}) {
            std::remove((m_folder + "/nc" + extension).c_str());
        }
        rmdir(m_folder.c_str());
    }

    std::string m_folder;
};

TEST_F(DamagedShapefileTest, ARecordThatCannotBeReadIsSkipped) {
    ShapeMapView view(m_folder, "nc", 200, 100);
    ASSERT_TRUE(view.layer());
    view.control().setMapBounds(view.layer()->getEnvelope());
    view.control().redrawMapNew();
    const KDrawStats& stats = view.control().getPaintEnv()->m_stats;
    EXPECT_EQ(stats.featuresRead, 100);
    EXPECT_EQ(stats.recordsDecoded, 99);
    EXPECT_EQ(stats.featuresDrawn, 99);
}

}  // namespace
