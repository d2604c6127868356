// Attribute index files with many values and record numbers: both kinds of
// B-tree stay ordered and sound through every split.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "data/index/btree_file.h"
#include "data/index/btree_list_file.h"
#include "index_file_fixture.h"

namespace {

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
            values.emplace_back(
                new KDataString(std::string("v").append(std::to_string(n)).c_str()));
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

}  // namespace
