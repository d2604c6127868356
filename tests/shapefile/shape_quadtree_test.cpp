// The quadtree spatial index: built from a shapefile's records, read from
// the .qix files GDAL writes, written in that layout for GDAL to read, and
// refused when a file is damaged or made for other data.

#include "data/shapefile/shape_quadtree.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "data/shapefile/shape_file.h"
#include "data/shapefile/shape_quadtree_file.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"
#include "shapefile_test_util.h"

namespace {

using View = std::array<double, 4>;

// Random views over the file's extent and a little beyond it, from
// slivers to most of the extent.
std::vector<View> randomViews(const SHPInfo& shp, int count) {
    std::mt19937 random(19);
    const double width = shp.bounds_max[0] - shp.bounds_min[0];
    const double height = shp.bounds_max[1] - shp.bounds_min[1];
    std::uniform_real_distribution<double> where(-0.1, 1.1);
    std::uniform_real_distribution<double> size(0.001, 0.6);
    std::vector<View> views;
    for (int i = 0; i < count; ++i) {
        const double x = shp.bounds_min[0] + where(random) * width;
        const double y = shp.bounds_min[1] + where(random) * height;
        views.push_back({x, y, x + size(random) * width, y + size(random) * height});
    }
    return views;
}

// The records whose own box meets the view, as the drawing decides.
std::vector<int> meeting(SHPInfo& shp, const std::vector<int>& candidates, const View& view) {
    std::vector<int> records;
    for (int record : candidates) {
        double box[4];
        if (SHPReadRecordBox(&shp, record, box) != 1) continue;
        if (box[2] < view[0] || box[0] > view[2] || box[3] < view[1] || box[1] > view[3]) continue;
        records.push_back(record);
    }
    return records;
}

std::vector<int> allRecords(const SHPInfo& shp) {
    std::vector<int> records(shp.record_count);
    for (int i = 0; i < shp.record_count; ++i) records[i] = i;
    return records;
}

std::unique_ptr<KShapeQuadTreeFile> openTree(const std::string& path, int recordCount,
                                             std::string& problem) {
    return KShapeQuadTreeFile::open(path, recordCount, problem);
}

// The records of the view, searched in the file; the test fails when the
// file is found damaged.
std::vector<int> found(const KShapeQuadTreeFile& tree, const View& view) {
    std::vector<int> records;
    std::string problem;
    EXPECT_TRUE(tree.find(view.data(), records, problem)) << problem;
    return records;
}

// Opened and searched over everything: where a damaged file is refused.
bool readsWhole(const std::string& path, int recordCount, std::string& problem) {
    const std::unique_ptr<KShapeQuadTreeFile> tree = openTree(path, recordCount, problem);
    if (!tree) return false;
    const double everything[4] = {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    std::vector<int> records;
    return tree->find(everything, records, problem);
}

class ShapeQuadTreeTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        GDALAllRegister();
        for (const char* extension : {".shp", ".shx", ".dbf"}) {
            std::filesystem::copy_file(vectorDataPath(std::string(GetParam()) + extension),
                                       base() + extension);
        }
        m_shp.reset(SHPOpen(base() + ".shp", ShapefileAccess::ReadOnly));
        ASSERT_TRUE(m_shp);
    }
    std::string base() const { return m_folder.path(GetParam()); }

    // GDAL's own spatial index of the copy, made beside it.
    void makeGdalIndex() {
        GDALDatasetH dataset = GDALOpenEx(
            (base() + ".shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
        ASSERT_TRUE(dataset);
        const std::string sql = std::string("CREATE SPATIAL INDEX ON ") + GetParam();
        GDALDatasetReleaseResultSet(dataset,
                                    GDALDatasetExecuteSQL(dataset, sql.c_str(), nullptr, nullptr));
        GDALClose(dataset);
        ASSERT_TRUE(std::filesystem::exists(base() + ".qix"));
    }

    // The FIDs OGR answers for a view of the copy.
    std::set<long long> ogrAnswer(const View& view) {
        GDALDatasetH dataset =
            GDALOpenEx((base() + ".shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
        std::set<long long> fids;
        if (!dataset) return fids;
        OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
        OGR_L_SetSpatialFilterRect(layer, view[0], view[1], view[2], view[3]);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            fids.insert(OGR_F_GetFID(feature));
            OGR_F_Destroy(feature);
        }
        GDALClose(dataset);
        return fids;
    }

    ScratchFolder m_folder;
    SHPInfoPtr m_shp;
};

// GDAL's tree and ours name the same records for every view once each
// record is tested by its box, and both agree with a walk over the file.
TEST_P(ShapeQuadTreeTest, GdalsIndexAndOursAnswerTheSameRecords) {
    makeGdalIndex();
    std::string problem;
    const std::unique_ptr<KShapeQuadTreeFile> gdal =
        openTree(base() + ".qix", m_shp->record_count, problem);
    ASSERT_TRUE(gdal) << problem;
    const std::unique_ptr<KShapeQuadTree> ours = KShapeQuadTree::build(*m_shp);
    ASSERT_TRUE(ours);
    const std::vector<int> every = allRecords(*m_shp);
    std::vector<int> fromGdal, fromOurs;
    std::size_t visitedByOurs = 0;
    for (const View& view : randomViews(*m_shp, 100)) {
        fromGdal = found(*gdal, view);
        ours->search(view.data(), fromOurs);
        ASSERT_TRUE(std::is_sorted(fromOurs.begin(), fromOurs.end()));
        const std::vector<int> expected = meeting(*m_shp, every, view);
        EXPECT_EQ(meeting(*m_shp, fromGdal, view), expected);
        EXPECT_EQ(meeting(*m_shp, fromOurs, view), expected);
        visitedByOurs += fromOurs.size();
    }
    // The index is worth having: far fewer records visited than walked.
    EXPECT_LT(visitedByOurs, every.size() * 100 / 2);
}

// A header whose box holds only part of the records (a writer that lied):
// the records outside it stay in the top node, which covers them, so every
// view still finds every record it meets.
TEST_P(ShapeQuadTreeTest, AHeaderThatLiesLosesNoRecord) {
    // The bounds come from the .shx header: Xmin, Ymin, Xmax, Ymax at 36,
    // made a box a tenth of the real one, at its lower left corner.
    Bytes bytes = readBytes(base() + ".shx");
    const double minx = m_shp->bounds_min[0], miny = m_shp->bounds_min[1];
    const double width = m_shp->bounds_max[0] - minx, height = m_shp->bounds_max[1] - miny;
    const double lie[4] = {minx, miny, minx + width / 10, miny + height / 10};
    for (int i = 0; i < 4; ++i) KCPPutDoubleLE(&bytes[36 + 8 * i], lie[i]);
    writeBytes(base() + ".shx", bytes);
    SHPInfoPtr lying(SHPOpen(base() + ".shp", ShapefileAccess::ReadOnly));
    ASSERT_TRUE(lying);
    ASSERT_EQ(lying->bounds_max[0], lie[2]);
    const std::unique_ptr<KShapeQuadTree> tree = KShapeQuadTree::build(*lying);
    ASSERT_TRUE(tree);
    const std::vector<int> every = allRecords(*m_shp);
    std::vector<int> found;
    for (const View& view : randomViews(*m_shp, 100)) {
        tree->search(view.data(), found);
        EXPECT_EQ(meeting(*lying, found, view), meeting(*lying, every, view));
    }
}

// Our file read back by our reader, and by GDAL: GDAL answers through our
// index exactly what it answers without one.
TEST_P(ShapeQuadTreeTest, WrittenIndexIsReadByGdalAndByUs) {
    const std::unique_ptr<KShapeQuadTree> ours = KShapeQuadTree::build(*m_shp);
    ASSERT_TRUE(ours);
    const std::vector<View> views = randomViews(*m_shp, 20);
    std::vector<std::set<long long>> withoutIndex;
    for (const View& view : views) withoutIndex.push_back(ogrAnswer(view));

    ASSERT_TRUE(KWriteShapeQuadTree(*ours, base() + ".qix"));
    std::string problem;
    const std::unique_ptr<KShapeQuadTreeFile> again =
        openTree(base() + ".qix", m_shp->record_count, problem);
    ASSERT_TRUE(again) << problem;
    std::vector<int> expected;
    for (std::size_t i = 0; i < views.size(); ++i) {
        ours->search(views[i].data(), expected);
        EXPECT_EQ(found(*again, views[i]), expected);
        EXPECT_EQ(ogrAnswer(views[i]), withoutIndex[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(TestData, ShapeQuadTreeTest,
                         testing::Values("nc", "ne_coastline_50m", "esri_cities"));

// Files that are cut, damaged or made for other data are refused, each
// with a reason; the tree of the sound file is read.
TEST(ShapeQuadTreeFile, DamagedOrForeignFilesAreRefused) {
    ScratchFolder folder;
    for (const char* extension : {".shp", ".shx"})
        std::filesystem::copy_file(vectorDataPath(std::string("nc") + extension),
                                   folder.path(std::string("nc") + extension));
    SHPInfoPtr shp(SHPOpen(folder.path("nc.shp"), ShapefileAccess::ReadOnly));
    ASSERT_TRUE(shp);
    const std::unique_ptr<KShapeQuadTree> tree = KShapeQuadTree::build(*shp);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(KWriteShapeQuadTree(*tree, folder.path("nc.qix")));
    const Bytes sound = readBytes(folder.path("nc.qix"));
    // The root: its byte count at 16, its record count at 52, then its
    // records and child count.
    const int rootRecords = KCPGetInt32LE(&sound[52]);
    ASSERT_GE(rootRecords, 1);
    const std::size_t firstRecord = 56;
    const std::size_t childCount = firstRecord + 4 * rootRecords;

    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"cut in the header", [](Bytes& b) { b.resize(10); }},
        {"cut in a node", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"cut by one byte", [](Bytes& b) { b.pop_back(); }},
        {"a byte too many", [](Bytes& b) { b.push_back(0); }},
        {"not SQT", [](Bytes& b) { b[0] = 'X'; }},
        {"unknown byte order", [](Bytes& b) { b[3] = 7; }},
        {"other record count", [](Bytes& b) { KCPPutInt32LE(&b[8], 99); }},
        {"root byte count", [](Bytes& b) { KCPPutInt32LE(&b[16], KCPGetInt32LE(&b[16]) - 4); }},
        {"record beyond the file", [=](Bytes& b) { KCPPutInt32LE(&b[firstRecord], 100); }},
        {"negative record", [=](Bytes& b) { KCPPutInt32LE(&b[firstRecord], -1); }},
        {"record count beyond the file", [](Bytes& b) { KCPPutInt32LE(&b[52], 1 << 30); }},
        {"five children", [=](Bytes& b) { KCPPutInt32LE(&b[childCount], 5); }},
        {"a rectangle not a number", [](Bytes& b) { std::fill(&b[20], &b[28], 0xff); }},
    };
    std::string problem;
    ASSERT_TRUE(readsWhole(folder.path("nc.qix"), 100, problem)) << problem;
    for (const auto& c : cases) {
        Bytes bytes = sound;
        c.damage(bytes);
        writeBytes(folder.path("nc.qix"), bytes);
        problem.clear();
        EXPECT_FALSE(readsWhole(folder.path("nc.qix"), 100, problem)) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
    }
    // A record listed twice: the second node's first record made the same
    // as the root's.
    Bytes twice = sound;
    const std::size_t secondNode = childCount + 4;
    if (KCPGetInt32LE(&twice[secondNode + 36]) > 0) {
        std::copy(&twice[firstRecord], &twice[firstRecord + 4], &twice[secondNode + 40]);
        writeBytes(folder.path("nc.qix"), twice);
        EXPECT_FALSE(readsWhole(folder.path("nc.qix"), 100, problem));
        EXPECT_EQ(problem, "a record listed twice");
    }
}

}  // namespace
