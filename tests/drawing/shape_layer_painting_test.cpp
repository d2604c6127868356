// The shape layer end to end: a real shapefile drawn through the map
// control, its counters and trace, and files or records that cannot be
// read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "drawing_test_support.h"
#include "map/label_cache.h"
#include "shape_layer_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// North Carolina's counties: 100 polygons.
TEST(ShapeLayerPainting, DrawsACountyFileThroughTheControl) {
    ShapeMapView view(testDataPath("vector"), "nc", 400, 200);
    ASSERT_TRUE(view.layer());
    view.paintWith(opaque(kRed));
    view.layer()->setLabelExpression("NAME");
    view.control().setMapBounds(view.layer()->getEnvelope());
    TraceCatcher trace("KShapeLayer::paintLayer");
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
