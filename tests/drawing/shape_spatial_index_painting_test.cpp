// Drawing a shape layer through its spatial index: the same pixels and the
// same decoded records as a walk over the whole file, the index kept for
// later redraws, a damaged .qix left aside with one warning, and a file cut
// while the layer is open drawn as far as it goes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/trace_lines.h"
#include "data/shapefile/shape_file.h"
#include "data/shapefile/shape_quadtree.h"
#include "drawing_test_support.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"
#include "map/draw_stats.h"
#include "shape_layer_test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The views: the whole state, its west, a sliver, a corner, and a view
// beside it that meets nothing.
const KRect kViews[] = {
    KRect(-84.4, 36.7, -75.4, 33.8),  KRect(-84.4, 36.0, -81.0, 34.8),
    KRect(-80.0, 36.6, -79.95, 34.0), KRect(-76.2, 36.6, -75.4, 35.9),
    KRect(-90.0, 30.0, -88.0, 29.0),
};

struct Drawn {
    std::vector<std::uint32_t> pixels;
    long long decoded = 0;
    long long drawn = 0;
};

Drawn draw(ShapeMapView& view, const KRect& bounds) {
    view.control().setMapBounds(bounds);
    view.control().redrawMapNew();
    Drawn result;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) result.pixels.push_back(view.pixel(x, y));
    }
    const KDrawStats& stats = view.control().getPaintEnv()->m_stats;
    result.decoded = stats.recordsDecoded;
    result.drawn = stats.featuresDrawn;
    return result;
}

void useIndex(bool use) {
    KCPSetConfigOption("KCP_SHAPE_SPATIAL_INDEX", use ? nullptr : "NO");
}

// A copy of nc in a folder of its own, for tests that change its files.
class CopiedShapefile : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("corvane-qix-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
            fs::copy_file(testDataPath("vector") + "/nc" + extension,
                          m_folder / ("nc" + std::string(extension)));
    }
    void TearDown() override {
        useIndex(true);
        fs::remove_all(m_folder);
    }
    std::string path(const char* name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

// Every view: the picture and the records decoded through the index are
// those of the walk over the whole file.
TEST(ShapeSpatialIndexPainting, SamePixelsAndRecordsAsTheWalk) {
    ShapeMapView view(testDataPath("vector"), "nc", kWidth, kHeight);
    ASSERT_TRUE(view.layer());
    view.paintWith(opaque(kRed));
    view.layer()->setLabelExpression("NAME");
    for (const KRect& bounds : kViews) {
        useIndex(false);
        const Drawn walked = draw(view, bounds);
        useIndex(true);
        const Drawn indexed = draw(view, bounds);
        EXPECT_EQ(indexed.decoded, walked.decoded) << bounds.m_left;
        EXPECT_EQ(indexed.drawn, walked.drawn) << bounds.m_left;
        EXPECT_TRUE(indexed.pixels == walked.pixels) << bounds.m_left;
    }
}

// The index is made once and serves the later redraws of the layer: grown
// by a draw of the whole layer, which reads every record anyway, or else
// built by the first view over part of it.
TEST_F(CopiedShapefile, IndexIsBuiltOnceAndKept) {
    const std::vector<std::string> once{"built over 100 records"};
    {
        ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
        ASSERT_TRUE(view.layer());
        TraceLines trace("KShapeDataSet::getSpatialIndex");
        draw(view, kViews[0]);
        EXPECT_EQ(trace.linesOf("KShapeDataSet::getSpatialIndex"), once)
            << "grown by the draw of the whole layer";
        for (int i = 1; i < 5; ++i) draw(view, kViews[i]);
        EXPECT_EQ(trace.linesOf("KShapeDataSet::getSpatialIndex"), once);
    }
    {
        ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
        ASSERT_TRUE(view.layer());
        TraceLines trace("KShapeDataSet::getSpatialIndex");
        for (int i = 1; i < 5; ++i) draw(view, kViews[i]);
        EXPECT_EQ(trace.linesOf("KShapeDataSet::getSpatialIndex"), once)
            << "built by the first view over part of the layer";
    }
    // A program that draws each layer once makes none, and its views over
    // part of the layer walk the file: the same records are decoded.
    const Drawn indexed = [&] {
        ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
        return view.layer() ? draw(view, kViews[1]) : Drawn{};
    }();
    KCPSetConfigOption("KCP_SHAPE_BUILD_SPATIAL_INDEX", "NO");
    ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
    ASSERT_TRUE(view.layer());
    TraceLines trace("KShapeDataSet::getSpatialIndex");
    draw(view, kViews[0]);
    const Drawn walked = draw(view, kViews[1]);
    KCPSetConfigOption("KCP_SHAPE_BUILD_SPATIAL_INDEX", nullptr);
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_EQ(walked.decoded, indexed.decoded);
    EXPECT_TRUE(walked.pixels == indexed.pixels);
    EXPECT_EQ(view.control().getPaintEnv()->m_stats.featuresRead, 100) << "every record's box";
}

// The index grown while the whole layer is drawn answers as the index
// built from the boxes.
TEST_F(CopiedShapefile, GrownIndexAnswersAsTheBuiltOne) {
    Drawn expected[5];
    {
        ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
        ASSERT_TRUE(view.layer());
        for (int i = 1; i < 5; ++i) expected[i] = draw(view, kViews[i]);
    }
    ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
    ASSERT_TRUE(view.layer());
    draw(view, kViews[0]);
    for (int i = 1; i < 5; ++i) {
        const Drawn drawn = draw(view, kViews[i]);
        EXPECT_EQ(drawn.decoded, expected[i].decoded) << i;
        EXPECT_TRUE(drawn.pixels == expected[i].pixels) << i;
    }
}

// A .qix that is cut is refused when opened, one whose damage lies in a
// node a view reaches is found by that view's search: either is reported
// once and left aside, and the layer draws as it does without one.
TEST_F(CopiedShapefile, DamagedIndexFileIsLeftAsideWithOneWarning) {
    Drawn expected;
    {
        ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
        ASSERT_TRUE(view.layer());
        useIndex(false);
        expected = draw(view, kViews[1]);
        useIndex(true);
    }
    const struct {
        const char* name;
        void (*damage)(const std::string& qix);
        const char* problem;
    } cases[] = {
        {"cut", [](const std::string& qix) { fs::resize_file(qix, fs::file_size(qix) - 20); },
         "cut short"},
        // The first record of the top node, which every view reaches.
        {"record beyond the file",
         [](const std::string& qix) {
             FILE* file = std::fopen(qix.c_str(), "r+b");
             ASSERT_TRUE(file);
             unsigned char records[4];
             ASSERT_EQ(std::fseek(file, 52, SEEK_SET), 0);
             ASSERT_EQ(std::fread(records, 1, 4, file), 4u);
             ASSERT_GE(KCPGetInt32LE(records), 1);
             const unsigned char beyond[4] = {0xa0, 0x86, 0x01, 0x00};  // 100000
             ASSERT_EQ(std::fseek(file, 56, SEEK_SET), 0);
             ASSERT_EQ(std::fwrite(beyond, 1, 4, file), 4u);
             std::fclose(file);
         },
         "a record number beyond the shapefile's records"},
    };
    for (const auto& c : cases) {
        SHPInfoPtr shp(SHPOpen(path("nc.shp"), ShapefileAccess::ReadOnly));
        ASSERT_TRUE(shp);
        const std::unique_ptr<KShapeQuadTree> tree = KShapeQuadTree::build(*shp);
        ASSERT_TRUE(tree && KWriteShapeQuadTree(*tree, path("nc.qix")));
        c.damage(path("nc.qix"));

        // A fresh source: the set reads its files again.
        const fs::path moved = m_folder.string() + "-" + std::to_string(&c - cases);
        fs::rename(m_folder, moved);
        m_folder = moved;
        std::vector<std::string> warnings;
        KCPPushErrorHandlerEx(
            [](int eclass, int, const char* message) {
                if (eclass == KCE_Warning)
                    static_cast<std::vector<std::string>*>(KCPGetErrorHandlerUserData())
                        ->push_back(message);
            },
            &warnings);
        ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
        const Drawn first = view.layer() ? draw(view, kViews[1]) : Drawn{};
        const Drawn second = view.layer() ? draw(view, kViews[1]) : Drawn{};
        KCPPopErrorHandler();
        ASSERT_EQ(warnings.size(), 1u) << c.name << ": " << (warnings.empty() ? "" : warnings[0]);
        EXPECT_NE(warnings[0].find(std::string("/nc.qix: ") + c.problem +
                                   "; the spatial index is not used"),
                  std::string::npos)
            << warnings[0];
        EXPECT_EQ(warnings[0].find(m_folder.string()), 0u) << warnings[0];
        for (const Drawn& drawn : {first, second}) {
            EXPECT_EQ(drawn.decoded, expected.decoded) << c.name;
            EXPECT_TRUE(drawn.pixels == expected.pixels) << c.name;
        }
    }
}

// The .shp cut to half while the layer is open: what is still in the file
// is drawn, the rest is skipped, nothing breaks.
TEST_F(CopiedShapefile, FileCutWhileOpenDrawsWhatItCan) {
    ShapeMapView view(m_folder.string(), "nc", kWidth, kHeight);
    ASSERT_TRUE(view.layer());
    view.paintWith(opaque(kRed));
    EXPECT_EQ(draw(view, kViews[0]).drawn, 100);
    fs::resize_file(path("nc.shp"), fs::file_size(path("nc.shp")) / 2);
    for (const KRect& bounds : kViews) {
        for (bool indexed : {false, true}) {
            useIndex(indexed);
            const Drawn cut = draw(view, bounds);
            EXPECT_LT(cut.drawn, 100);
        }
    }
    useIndex(true);
    const Drawn whole = draw(view, kViews[0]);
    EXPECT_GT(whole.drawn, 10);
    EXPECT_LT(whole.drawn, 90);
}

}  // namespace
