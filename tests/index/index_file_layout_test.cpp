// Building attribute index files: the byte layout of the header, the
// entries, the nodes and the keys, and the first split of a B-tree.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/index/btree_list_file.h"
#include "data/shapefile/dbf_file.h"
#include "index_file_fixture.h"

namespace {

TEST_F(IndexFileTest, NewFileHoldsOnlyTheHeader) {
    KIndexFile file(std::fopen(indexPath().c_str(), "w+b"));
    ASSERT_TRUE(file);
    EXPECT_EQ(KBTreeListFile::initialize(file.get()), 1);
    const std::vector<unsigned char> bytes = readWholeFile(indexPath());
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(intAt(bytes, 0), 8);
    EXPECT_EQ(intAt(bytes, 4), 0);
    const KBTreeListFile list(file.get());
    EXPECT_EQ(list.getEndOffset(), 8);
    EXPECT_TRUE(list.getIndexOffsets().empty());
    EXPECT_EQ(list.findIndex("F"), 0);
}

// One int value in a new file: entry, root node, record-number tree header,
// key record and record-number node, each appended in that order.
TEST_F(IndexFileTest, OneValueGivesTheExactLayout) {
    ASSERT_EQ(build("F", 1, intValues({3})), 1);
    const std::vector<unsigned char> bytes = readWholeFile(indexPath());
    ASSERT_EQ(bytes.size(), 153u);
    const std::vector<std::pair<int, int>> expected = {
        // header: end offset, first entry
        {0, 153},
        {4, 8},
        // entry: order, root, next, name length ("F" follows)
        {8, 5},
        {12, 25},
        {16, 0},
        {20, 1},
        // value node: entry, parent, count, five key slots
        {25, 8},
        {29, 0},
        {33, 1},
        {37, 73},
        {41, 0},
        {45, 0},
        {49, 0},
        {53, 0},
        // record-number tree header: order, root, two zeros
        {57, 5},
        {61, 97},
        {65, 0},
        {69, 0},
        // key: node, left, right, record-number tree, type, value
        {73, 25},
        {77, 0},
        {81, 0},
        {85, 57},
        {89, 1},
        {93, 3},
        // record-number node: header, parent, count, child 0, number 0, ...
        {97, 57},
        {101, 0},
        {105, 1},
        {109, 0},
        {113, 0},
        {117, 0}};
    for (const auto& [offset, value] : expected) EXPECT_EQ(intAt(bytes, offset), value) << offset;
    EXPECT_EQ(bytes[24], 'F');
    for (int offset = 117; offset < 153; offset += 4) EXPECT_EQ(intAt(bytes, offset), 0);
}

TEST_F(IndexFileTest, RepeatedValuesShareOneKey) {
    ASSERT_EQ(build("F", 5, intValues({3, 1, 4, 1, 5})), 1);
    const std::vector<DumpedKey> keys = dumpIndex(m_file.get(), 8);
    EXPECT_EQ(ints(keys), (std::vector<int>{1, 3, 4, 5}));
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].records, (std::vector<int>{1, 3}));
    EXPECT_EQ(keys[1].records, (std::vector<int>{0}));
    EXPECT_EQ(keys[2].records, (std::vector<int>{2}));
    EXPECT_EQ(keys[3].records, (std::vector<int>{4}));
}

TEST_F(IndexFileTest, FifthDistinctValueSplitsTheRoot) {
    ASSERT_EQ(build("F", 5, intValues({50, 10, 40, 20, 30})), 1);
    const std::vector<unsigned char> bytes = readWholeFile(indexPath());
    // The root stays where it was written, right after the entry.
    const int root = 25;
    ASSERT_EQ(intAt(bytes, 12), root);
    EXPECT_EQ(intAt(bytes, root + 8), 1);
    const int median = intAt(bytes, root + 12);
    EXPECT_EQ(intAt(bytes, median + 20), 30);
    const int first = intAt(bytes, median + 4);
    const int second = intAt(bytes, median + 8);
    for (const auto& [node, values] : {std::pair{first, std::vector<int>{10, 20}},
                                       std::pair{second, std::vector<int>{40, 50}}}) {
        EXPECT_EQ(intAt(bytes, node + 4), root);
        ASSERT_EQ(intAt(bytes, node + 8), 2);
        for (int i = 0; i < 2; ++i) {
            const int key = intAt(bytes, node + 12 + 4 * i);
            EXPECT_EQ(intAt(bytes, key), node);
            EXPECT_EQ(intAt(bytes, key + 20), values[i]);
        }
    }
    EXPECT_EQ(ints(dumpIndex(m_file.get(), 8)), (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST_F(IndexFileTest, LogicalFieldGivesAnEntryWithAnEmptyTree) {
    DBFInfoPtr table(DBFCreate(m_folder.file("flags")));
    ASSERT_TRUE(table);
    ASSERT_EQ(DBFAddField(table.get(), "FLAG", 'L', 1, 0), 0);
    for (int record = 0; record < 3; ++record)
        ASSERT_EQ(DBFWriteAttribute(table.get(), std::string_view("T"), 0, record), 1);
    ASSERT_EQ(build("FLAG", table->record_count, tableValueReader(table.get(), 0)), 1);
    const std::vector<unsigned char> bytes = readWholeFile(indexPath());
    EXPECT_EQ(intAt(bytes, 4), 8);
    EXPECT_EQ(intAt(bytes, 12), 0);
    EXPECT_EQ(bytes.size(), 8u + 16u + 4u);
}

}  // namespace
