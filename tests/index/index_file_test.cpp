// Building attribute index files: the byte layout, the B-tree splits, the
// entry list, and the rules of building, listing and dropping.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "data/index/attribute_index.h"
#include "data/index/btree_file.h"
#include "data/index/btree_list_file.h"
#include "data/shapefile/dbf_file.h"
#include "index_test_support.h"
#include "kcp/kcp_error.h"

namespace {

class IndexFileTest : public ::testing::Test {
protected:
    std::string indexPath() const { return m_folder.file("set.kai"); }

    int build(const char* field, int count, const KIndexValueReader& values) {
        return buildAttributeIndex(m_file, indexPath(), field, count, values);
    }

    std::vector<int> ints(const std::vector<DumpedKey>& keys) const {
        std::vector<int> values;
        for (const DumpedKey& key : keys)
            values.push_back(static_cast<const KDataInt*>(key.value.get())->getValue());
        return values;
    }

    ScratchFolder m_folder;
    KIndexFile m_file;
};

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

TEST_F(IndexFileTest, SecondIndexOfAFieldIsRefusedButAnotherCaseIsNot) {
    ASSERT_EQ(build("NAME", 3, stringValues({"b", "a", "c"})), 1);
    const std::vector<unsigned char> before = readWholeFile(indexPath());
    EXPECT_EQ(build("NAME", 3, stringValues({"x", "y", "z"})), 0);
    EXPECT_EQ(readWholeFile(indexPath()), before);

    ASSERT_EQ(build("name", 3, stringValues({"x", "y", "z"})), 1);
    EXPECT_EQ(listAttributeIndexes(m_file.get()), (std::vector<std::string>{"NAME", "name"}));
    EXPECT_EQ(hasAttributeIndex(m_file.get(), "NAME"), 1);
    EXPECT_EQ(hasAttributeIndex(m_file.get(), "name"), 1);
    EXPECT_EQ(hasAttributeIndex(m_file.get(), "Name"), 0);
    // The first index is untouched by the second.
    const std::vector<DumpedKey> first = dumpIndex(m_file.get(), 8);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_STREQ(static_cast<const KDataString*>(first[0].value.get())->getValue(), "a");
    EXPECT_EQ(first[0].records, std::vector<int>{1});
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

// Many values in random order: every split path of both kinds of tree.
struct ManyValuesCase {
    const char* name;
    int type;
};

class ManyValuesTest : public IndexFileTest,
                       public ::testing::WithParamInterface<ManyValuesCase> {};

TEST_P(ManyValuesTest, TreesStayOrderedAndBalanced) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> draw(-150, 150);
    std::vector<KRef<KData>> values;
    for (int i = 0; i < 1500; ++i) {
        const int n = draw(random);
        if (GetParam().type == KDT_Integer) values.emplace_back(new KDataInt(n));
        if (GetParam().type == KDT_Double) values.emplace_back(new KDataDouble(n / 8.0));
        if (GetParam().type == KDT_String)
            values.emplace_back(new KDataString(std::string("v").append(std::to_string(n)).c_str()));
    }
    ASSERT_EQ(build("F", static_cast<int>(values.size()),
                    [&](int record) { return values[record]->clone(); }),
              1);
    const std::vector<DumpedKey> keys = dumpIndex(m_file.get(), 8);
    // Against a plain scan: one key per distinct value with all its records.
    std::size_t listed = 0;
    for (const DumpedKey& key : keys) {
        std::vector<int> expected;
        for (int record = 0; record < static_cast<int>(values.size()); ++record)
            if (values[record]->isEqual(key.value.get())) expected.push_back(record);
        EXPECT_EQ(key.records, expected);
        listed += key.records.size();
    }
    EXPECT_EQ(listed, values.size());
    EXPECT_GT(keys.size(), 200u);
}

INSTANTIATE_TEST_SUITE_P(Types, ManyValuesTest,
                         ::testing::Values(ManyValuesCase{"Int", KDT_Integer},
                                           ManyValuesCase{"Double", KDT_Double},
                                           ManyValuesCase{"Text", KDT_String}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds always add records in ascending order; inserting directly in any
// order, with repeats, must keep the record-number tree just as sound.
TEST_F(IndexFileTest, RecordNumbersInAnyOrderKeepOneSortedTree) {
    KIndexFile file(std::fopen(indexPath().c_str(), "w+b"));
    ASSERT_EQ(KBTreeListFile::initialize(file.get()), 1);
    const std::int32_t entry = KBTreeListFile(file.get()).addIndex("F");
    ASSERT_NE(entry, 0);
    KBTreeFile index(file.get(), entry);
    std::vector<int> records(400);
    for (int i = 0; i < 400; ++i) records[i] = (i * 7919) % 400;
    const KDataInt value(42);
    for (int record : records) ASSERT_EQ(index.insert(&value, record), 1);
    for (int record : {5, 399, 0}) ASSERT_EQ(index.insert(&value, record), 1);
    const std::vector<DumpedKey> keys = dumpIndex(file.get(), entry);
    ASSERT_EQ(keys.size(), 1u);
    std::sort(records.begin(), records.end());
    EXPECT_EQ(keys[0].records, records);
}

TEST_F(IndexFileTest, FailedBuildLeavesNoFile) {
    KCPPushErrorHandler(KCPQuietErrorHandler);
    const std::string missingFolder = m_folder.file("missing/set.kai");
    EXPECT_EQ(buildAttributeIndex(m_file, missingFolder, "F", 1, intValues({1})), 0);
    KCPPopErrorHandler();
    EXPECT_FALSE(m_file);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

// A header whose end offset is not the end of the file would make a build
// write over records of other indexes: the build is refused and the file
// stays as it was, with no temporary file left beside it.
TEST_F(IndexFileTest, DamagedFileIsNotBuiltUpon) {
    ASSERT_EQ(build("A", 3, intValues({1, 2, 3})), 1);
    std::vector<unsigned char> bytes = readWholeFile(indexPath());
    setIntAt(bytes, 0, 40);
    writeWholeFile(indexPath(), bytes);
    m_file = openAttributeIndexFile(indexPath());
    KCPPushErrorHandler(KCPQuietErrorHandler);
    EXPECT_EQ(build("B", 3, intValues({1, 2, 3})), 0);
    KCPPopErrorHandler();
    EXPECT_EQ(readWholeFile(indexPath()), bytes);
    const auto entries = std::distance(std::filesystem::directory_iterator(m_folder.path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(IndexFileTest, BuildReplacesTheFileAndReopensIt) {
    ASSERT_EQ(build("A", 2, intValues({1, 2})), 1);
    const auto firstMode = std::filesystem::status(indexPath()).permissions();
    ASSERT_EQ(build("B", 2, intValues({3, 4})), 1);
    EXPECT_EQ(std::filesystem::status(indexPath()).permissions(), firstMode);
    // The open handle reads the new file, not the one renamed over.
    EXPECT_EQ(listAttributeIndexes(m_file.get()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(KBTreeListFile(m_file.get()).getEndOffset(),
              static_cast<int>(readWholeFile(indexPath()).size()));
}

// A build its progress function stops leaves the file as it was, with no
// temporary file beside it and no error; the progress counts the records.
TEST_F(IndexFileTest, StoppedBuildLeavesTheFileAsItWas) {
    ASSERT_EQ(build("A", 3, intValues({1, 2, 3})), 1);
    const std::vector<unsigned char> before = readWholeFile(indexPath());
    std::vector<std::pair<int, int>> heard;
    const KIndexProgress stopAtTwo = [&heard](int done, int total) {
        heard.emplace_back(done, total);
        return done < 2;
    };
    KCPErrorReset();
    EXPECT_EQ(buildAttributeIndex(m_file, indexPath(), "B", 4, intValues({5, 6, 7, 8}), stopAtTwo),
              0);
    EXPECT_EQ(KCPGetLastErrorType(), KCE_None);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
    EXPECT_EQ(readWholeFile(indexPath()), before);
    EXPECT_EQ(listAttributeIndexes(m_file.get()), (std::vector<std::string>{"A"}));
    const auto entries = std::distance(std::filesystem::directory_iterator(m_folder.path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(IndexFileTest, DropDeletesTheOpenFileOnly) {
    writeWholeFile(indexPath(), {8, 0, 0, 0, 0, 0, 0, 0});
    dropAttributeIndexes(m_file, indexPath());
    EXPECT_TRUE(std::filesystem::exists(indexPath()));

    m_file = openAttributeIndexFile(indexPath());
    ASSERT_TRUE(m_file);
    dropAttributeIndexes(m_file, indexPath());
    EXPECT_FALSE(m_file);
    EXPECT_FALSE(std::filesystem::exists(indexPath()));
    EXPECT_FALSE(openAttributeIndexFile(indexPath()));
}

}  // namespace
