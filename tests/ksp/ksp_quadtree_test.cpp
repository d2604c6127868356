/*
 * Checks how the KSP quadtree numbers its cells, places records in them and finds the blocks a
 * view needs. The first tests work on cell arithmetic alone, with answers computed by hand. The
 * later ones write real files and ask an opened set for the records in a view, comparing the
 * answer with a plain scan over all records. A record is stored in one cell only, the deepest that
 * holds its bounds, so a view has to visit the cells it meets on every level from the root down.
 */
#include "data/ksp/ksp_quadtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "data/ksp/ksp_block_index.h"
#include "data/ksp/ksp_format.h"
#include "data/ksp/ksp_geometry_writer.h"
#include "ksp_test_support.h"

namespace {

// Compares to within a few units in the last place, not bit for bit.
void expectBox(const KBox& actual, const KBox& expected) {
    EXPECT_DOUBLE_EQ(actual.minx, expected.minx);
    EXPECT_DOUBLE_EQ(actual.miny, expected.miny);
    EXPECT_DOUBLE_EQ(actual.maxx, expected.maxx);
    EXPECT_DOUBLE_EQ(actual.maxy, expected.maxy);
}

// The strict overlap of drawing: touching edges do not meet.
bool meets(const KSPObject& record, const KBox& view) {
    // Entries 0 and 1 of bounds are the lowest x and y, 3 and 4 the highest. A point has equal
    // ones, so it meets a view only when strictly inside it: (16, 16) does not meet a view that
    // ends at 16.
    return !(view.maxx <= record.bounds[0] || view.maxy <= record.bounds[1] ||
             view.minx >= record.bounds[3] || view.miny >= record.bounds[4]);
}

class KspQuadtree : public KspSourceTest, public ::testing::Test {
protected:
    // One point record at the middle of every unit square of a 16 x 16 grid
    // over (0, 0) - (16, 16); the corners of the grid fix the header bounds.
    std::vector<KSPObject> grid() {
        // Gives 2 + 256 = 258 records. The square at a given row and column has the id 2 + 16 x
        // row + column.
        std::vector<KSPObject> records;
        records.push_back(makeRecord(0, {{{0, 0, 0}}}));
        records.push_back(makeRecord(1, {{{16, 16, 0}}}));
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                // The id equals the position in the vector, which lets expectedInView() answer
                // positions as record numbers.
                const int id = static_cast<int>(records.size());
                records.push_back(makeRecord(id, {{{column + 0.5, row + 0.5, 1.0 * id}}}));
            }
        }
        return records;
    }

    // The reference answer, found without the quadtree: every record is tested, and the numbers
    // come out in ascending order.
    std::vector<int> expectedInView(const std::vector<KSPObject>& records, const KBox& view) {
        std::vector<int> inView;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (meets(records[i], view)) inView.push_back(static_cast<int>(i));
        }
        return inView;
    }

    ScratchFolder m_folder;
};

}  // namespace

TEST(KspCells, ChildrenAreQuartersInCellOrder) {
    const KBox root{0, 0, 8, 8};
    EXPECT_EQ(ksp_format::blockCount(1), 1);
    // Each level has four times the cells of the one above: 1 + 4 + 16 = 21.
    EXPECT_EQ(ksp_format::blockCount(3), 21);
    EXPECT_EQ(ksp_format::blockCount(0), 0);
    expectBox(kspCellBox(root, 0), root);
    // The children of cell c are numbered 4c + 1 to 4c + 4, in the order upper right, lower right,
    // upper left, lower left.
    expectBox(kspCellBox(root, 1), KBox{4, 4, 8, 8});
    expectBox(kspCellBox(root, 2), KBox{4, 0, 8, 4});
    expectBox(kspCellBox(root, 3), KBox{0, 4, 4, 8});
    expectBox(kspCellBox(root, 4), KBox{0, 0, 4, 4});
    // Cell 9 = 4 x 2 + 1: the upper-right quarter of the lower-right quarter.
    expectBox(kspCellBox(root, 9), KBox{6, 2, 8, 4});
    // Cell 20 = 4 x 4 + 4, the lower-left quarter of the lower-left quarter and the last cell of
    // three levels.
    expectBox(kspCellBox(root, 20), KBox{0, 0, 2, 2});
}

TEST(KspCells, RecordsGoToTheDeepestCellHoldingThem) {
    const KBox root{0, 0, 8, 8};
    // The box fits in cell 2, (4, 0) to (8, 4), and then in that cell's upper-right quarter, cell
    // 9. With only two levels the descent ends at cell 2.
    EXPECT_EQ(kspCellHolding(root, 3, KBox{7, 3, 7.5, 3.5}), 9);
    EXPECT_EQ(kspCellHolding(root, 2, KBox{7, 3, 7.5, 3.5}), 2);
    EXPECT_EQ(kspCellHolding(root, 3, KBox{3, 3, 5, 5}), 0) << "across the middle";
    // Cell 2 holds the box, but its middle (6, 2) lies inside the box, so none of its quarters can
    // hold it.
    EXPECT_EQ(kspCellHolding(root, 3, KBox{5, 1, 7, 3}), 2) << "across the middle of cell 2";
    // On middle lines the first child in cell order that holds the box wins:
    // the upper-right quarter (1), then its upper-left quarter (7).
    EXPECT_EQ(kspCellHolding(root, 3, KBox{4, 6, 4, 6}), 7);
    // A box that no cell holds goes to the root and is not refused.
    EXPECT_EQ(kspCellHolding(root, 3, KBox{9, 9, 10, 10}), 0) << "outside the root";
}

TEST_F(KspQuadtree, FileHoldsEveryBlockAfterTheHeader) {
    std::vector<KSPObject> records = {makeRecord(0, {{{0, 0, 0}}}), makeRecord(1, {{{8, 8, 0}}}),
                                      makeRecord(2, {{{7, 3, 0}}})};
    // The writer needs two passes. Every record is planned first, which settles the bounds and the
    // block sizes, and only then are the files begun and the same records written in the same
    // order.
    KKspGeometryWriter writer(3);
    for (const KSPObject& record : records) ASSERT_TRUE(writer.plan(record));
    const std::string base = m_folder.path("three");
    ASSERT_TRUE(writer.begin(11, base + ".ksp", base + ".kpi"));
    for (const KSPObject& record : records) ASSERT_TRUE(writer.write(record));
    ASSERT_TRUE(writer.finish());
    // (0, 0) lies in the lower-left cell 20, (8, 8) in the upper-right cell
    // 5, (7, 3) in cell 9 (upper-right quarter of the lower-right quarter).
    EXPECT_EQ(writer.recordCells(), (std::vector<int>{20, 5, 9}));

    // Each record here has a single part with a single vertex, so all three take the same space.
    const std::int64_t recordSize =
        ksp_format::kRecordHeaderSize + ksp_format::kPartHeaderSize + ksp_format::kVertexSize;
    // All 21 blocks have a header in the file, even the 18 that hold no record.
    EXPECT_EQ(std::filesystem::file_size(base + ".ksp"),
              std::uintmax_t(ksp_format::kHeaderSize + 21 * ksp_format::kBlockHeaderSize +
                             3 * (ksp_format::kEntryHeaderSize + recordSize)));
    EXPECT_EQ(std::filesystem::file_size(base + ".kpi"),
              std::uintmax_t(ksp_format::indexLength(3)));
}

// A view over one corner of the data reads only the blocks of the cells on
// the way down to that corner: one per level.
TEST_F(KspQuadtree, CornerViewReadsOnlyThatCornersBlocks) {
    // With 4 levels over 16 units the smallest cells are 2 by 2, so each holds the middles of four
    // unit squares.
    const std::vector<KSPObject> records = grid();
    ASSERT_TRUE(writeKspSet(m_folder.path(), "grid", 11, 4, records));
    KKspDataSet* set = openSet(m_folder.path(), "grid");
    ASSERT_NE(set, nullptr);

    struct Corner {
        const char* what;
        KBox view;
        std::vector<int> cells;
    };
    // Each path keeps to one kind of quarter. The upper right runs 0, then 4 x 0 + 1 = 1, 4 x 1 +
    // 1 = 5 and 4 x 5 + 1 = 21.
    const Corner corners[] = {
        {"upper right", KBox{15.1, 15.1, 15.9, 15.9}, {0, 1, 5, 21}},
        {"lower right", KBox{15.1, 0.1, 15.9, 0.9}, {0, 2, 10, 42}},
        {"lower left", KBox{0.1, 0.1, 0.9, 0.9}, {0, 4, 20, 84}},
    };
    for (const Corner& corner : corners) {
        SCOPED_TRACE(corner.what);
        EXPECT_EQ(kspCellsMeeting(KBox{0, 0, 16, 16}, 4, corner.view), corner.cells);
        KKspBlockIndex blocks;
        std::vector<int> inView;
        EXPECT_EQ(set->listRecordsInView(blocks, corner.view, inView), 4);
        // The smallest cell holds four or more records, yet the view covers only one middle, such
        // as (15.5, 15.5). Records in a block that is read must therefore still be tested against
        // the view one by one.
        ASSERT_EQ(inView.size(), 1u);
        EXPECT_EQ(inView, expectedInView(records, corner.view));
    }

    KKspBlockIndex blocks;
    std::vector<int> all;
    // The view reaches past the grid on all sides because the points at (0, 0) and (16, 16) would
    // only touch a view of exactly the grid's size and be left out.
    EXPECT_EQ(set->listRecordsInView(blocks, KBox{-1, -1, 17, 17}, all), 85);
    EXPECT_EQ(all.size(), records.size());
    std::vector<int> none;
    // Nothing in view gives 0 blocks, which differs from the negative result of a failed walk. The
    // same block index serves both views, so nothing may carry over from the first.
    EXPECT_EQ(set->listRecordsInView(blocks, KBox{20, 20, 30, 30}, none), 0);
    EXPECT_TRUE(none.empty());
}

// Whatever the records and the view, the blocks in view list exactly the
// records whose bounds meet the view.
TEST_F(KspQuadtree, ViewListsExactlyTheRecordsMeetingIt) {
    // The fixed seed repeats the same sequence, so a failing view can be run again by its number.
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> coordinate(-50, 150);
    std::uniform_real_distribution<double> extent(0, 30);
    std::vector<KSPObject> records;
    for (int i = 0; i < 300; ++i) {
        const double x = coordinate(random);
        const double y = coordinate(random);
        // The second vertex is never below or left of the first, so the two are the lower-left and
        // upper-right corners of the record's bounds.
        records.push_back(
            makeRecord(i, {{{x, y, 0}, {x + extent(random), y + extent(random), 0}}}));
    }
    ASSERT_TRUE(writeKspSet(m_folder.path(), "random", 13, 5, records));
    KKspDataSet* set = openSet(m_folder.path(), "random");
    ASSERT_NE(set, nullptr);
    // One index serves all 100 views, so the test also covers going from one view to another that
    // shares only some of its blocks.
    KKspBlockIndex blocks;
    for (int v = 0; v < 100; ++v) {
        const double x = coordinate(random);
        const double y = coordinate(random);
        // Views start in the same range as the records and are up to 60 units wide and high, twice
        // the largest record.
        const KBox view{x, y, x + 2 * extent(random), y + 2 * extent(random)};
        std::vector<int> inView;
        const int blocksRead = set->listRecordsInView(blocks, view, inView);
        EXPECT_GE(blocksRead, 0);
        EXPECT_LE(blocksRead, ksp_format::blockCount(5));
        // Records come out block by block, while the reference list ascends by record number.
        std::sort(inView.begin(), inView.end());
        EXPECT_EQ(inView, expectedInView(records, view)) << "view " << v;
    }
}
