// Damaged index files: a search never loops, crashes or reads outside the
// file; where the damage lies on its way it fails with an error instead of
// answering wrongly.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "data/index/attribute_index.h"
#include "data/index/btree_list_file.h"
#include "data/index/where_parser.h"
#include "index_test_support.h"
#include "kcp/kcp_error.h"

namespace {

constexpr int kRecords = 60;

// F integer and T text, 20 distinct values of each, three records apiece;
// both indexed (F first).
class DamagedIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.reset(DBFCreate(folder.file("set")));
        DBFAddField(table.get(), "F", 'N', 6, 0);
        DBFAddField(table.get(), "T", 'C', 10, 0);
        for (int record = 0; record < kRecords; ++record) {
            const int value = record * 7 % 20;
            DBFWriteAttribute(table.get(), double(value), 0, record);
            const std::string text = std::string("v").append(std::to_string(value));
            DBFWriteAttribute(table.get(), std::string_view(text), 1, record);
        }
        dataSet = std::make_unique<KTableDataSet>(table.get());
        ASSERT_EQ(buildAttributeIndex(indexFile, indexPath(), "F", kRecords,
                                      tableValueReader(table.get(), 0)),
                  1);
        ASSERT_EQ(buildAttributeIndex(indexFile, indexPath(), "T", kRecords,
                                      tableValueReader(table.get(), 1)),
                  1);
        indexFile.reset();
        sound = readWholeFile(indexPath());
        KCPPushErrorHandler(KCPQuietErrorHandler);
    }

    void TearDown() override { KCPPopErrorHandler(); }

    std::string indexPath() const { return folder.file("set.kai"); }

    // Searches the file as it now is; answers the number of candidates, or
    // -1 when the search met damage.
    int search(const char* where, std::vector<int>* records = nullptr) {
        KIndexFile file = openAttributeIndexFile(indexPath());
        if (!file) return -1;
        std::string error;
        const std::unique_ptr<KFieldFilter> filter = KParseWhereClause(where, error);
        EXPECT_TRUE(filter) << error;
        KBTreeListFile list(file.get());
        std::vector<int> found;
        KCPErrorReset();
        const int count = filter->searchIndex(dataSet.get(), &list, found);
        for (int record : found) EXPECT_TRUE(record >= 0 && record < kRecords) << record;
        if (records) *records = found;
        // The search tells the list; whoever asked decides what to report.
        EXPECT_EQ(KCPGetLastErrorType(), KCE_None);
        return list.isDamaged() ? -1 : count;
    }

    ScratchFolder folder;
    DBFInfoPtr table;
    std::unique_ptr<KTableDataSet> dataSet;
    KIndexFile indexFile;
    std::vector<unsigned char> sound;
};

// Offsets of the sound file, found by following its links.
struct Layout {
    explicit Layout(const std::vector<unsigned char>& bytes)
        : size(static_cast<int>(bytes.size())),
          intEntry(intAt(bytes, 4)),
          textEntry(intAt(bytes, intEntry + 8)),
          root(intAt(bytes, intEntry + 4)),
          rootKey(intAt(bytes, root + 12)),
          child(intAt(bytes, rootKey + 4)),
          idTree(intAt(bytes, rootKey + 12)),
          idRoot(intAt(bytes, idTree + 4)),
          textKey(intAt(bytes, intAt(bytes, textEntry + 4) + 12)) {}

    int size, intEntry, textEntry, root, rootKey, child, idTree, idRoot, textKey;
};

struct Damage {
    const char* name;
    std::function<void(std::vector<unsigned char>&, const Layout&)> apply;
    // The search that must meet the damage.
    const char* where;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamageTest : public DamagedIndexTest, public ::testing::WithParamInterface<Damage> {};

TEST_F(DamagedIndexTest, SoundFileAnswersEverySearch) {
    EXPECT_EQ(search("F >= 0"), kRecords);
    EXPECT_EQ(search("T LIKE 'v%'"), kRecords);
    std::vector<int> records;
    EXPECT_EQ(search("F = 7", &records), 3);
    EXPECT_EQ(records, (std::vector<int>{1, 21, 41}));
}

TEST_P(DamageTest, SearchMeetsTheDamage) {
    std::vector<unsigned char> bytes = sound;
    GetParam().apply(bytes, Layout(sound));
    writeWholeFile(indexPath(), bytes);
    EXPECT_EQ(search(GetParam().where), -1);
}

const Damage kDamages[] = {
    {"child points back to the root",
     [](auto& b, const Layout& l) { setIntAt(b, l.rootKey + 4, l.root); }, "F >= 0"},
    {"child points to itself",
     [](auto& b, const Layout& l) { setIntAt(b, intAt(b, l.child + 12) + 4, l.child); },
     "F <> 100"},
    {"child beyond the file",
     [](auto& b, const Layout& l) { setIntAt(b, l.rootKey + 4, l.size + 64); }, "F >= 0"},
    {"child before the header", [](auto& b, const Layout& l) { setIntAt(b, l.rootKey + 4, -16); },
     "F >= 0"},
    {"neighbours do not share a child",
     [](auto& b, const Layout& l) { setIntAt(b, l.rootKey + 8, l.child); }, "F >= 0"},
    {"count above the order", [](auto& b, const Layout& l) { setIntAt(b, l.root + 8, 6); },
     "F = 7"},
    {"negative count", [](auto& b, const Layout& l) { setIntAt(b, l.root + 8, -1); }, "F = 7"},
    {"root without keys", [](auto& b, const Layout& l) { setIntAt(b, l.root + 8, 0); }, "F = 7"},
    {"record-number root without numbers",
     [](auto& b, const Layout& l) { setIntAt(b, l.idRoot + 8, 0); }, "F >= 0"},
    {"key beyond the file", [](auto& b, const Layout& l) { setIntAt(b, l.root + 12, l.size); },
     "F = 7"},
    {"key of another node", [](auto& b, const Layout& l) { setIntAt(b, l.rootKey, l.child); },
     "F = 7"},
    {"node of another index", [](auto& b, const Layout& l) { setIntAt(b, l.root, l.textEntry); },
     "F = 7"},
    {"unknown value type", [](auto& b, const Layout& l) { setIntAt(b, l.rootKey + 16, 9); },
     "F = 7"},
    {"text longer than the file",
     [](auto& b, const Layout& l) { setIntAt(b, l.textKey + 20, 0x7fffffff); }, "T = 'v7'"},
    {"negative text length", [](auto& b, const Layout& l) { setIntAt(b, l.textKey + 20, -5); },
     "T = 'v7'"},
    {"record-number tree loops",
     [](auto& b, const Layout& l) { setIntAt(b, l.idRoot + 12, l.idRoot); }, "F >= 0"},
    {"record-number trees shared",
     [](auto& b, const Layout& l) {
         setIntAt(b, l.rootKey + 12, intAt(b, intAt(b, l.child + 12) + 12));
     },
     "F >= 0"},
    {"record-number node count above the order",
     [](auto& b, const Layout& l) { setIntAt(b, l.idRoot + 8, 12); }, "F >= 0"},
    {"record beyond the table",
     [](auto& b, const Layout& l) { setIntAt(b, l.idRoot + 16, kRecords); }, "F >= 0"},
    {"negative record", [](auto& b, const Layout& l) { setIntAt(b, l.idRoot + 16, -2); }, "F >= 0"},
    {"order of the value tree", [](auto& b, const Layout& l) { setIntAt(b, l.intEntry, 7); },
     "F = 7"},
    {"order of a record-number tree", [](auto& b, const Layout& l) { setIntAt(b, l.idTree, 0); },
     "F >= 0"},
    {"file cut short", [](auto& b, const Layout& l) { b.resize(l.size * 3 / 4); }, "T <> 'x'"},
};

INSTANTIATE_TEST_SUITE_P(Damages, DamageTest, ::testing::ValuesIn(kDamages));

// The entry list is walked by every lookup: a list that loops or leads out
// of the file ends where the damage is.
TEST_F(DamagedIndexTest, EntryListEndsAtItsDamage) {
    std::vector<unsigned char> bytes = sound;
    const Layout layout(sound);
    setIntAt(bytes, layout.textEntry + 8, layout.intEntry);
    writeWholeFile(indexPath(), bytes);
    KIndexFile file = openAttributeIndexFile(indexPath());
    EXPECT_EQ(listAttributeIndexes(file.get()), (std::vector<std::string>{"F", "T"}));
    EXPECT_EQ(hasAttributeIndex(file.get(), "X"), 0);
    // A new index links after the last entry and mends the loop.
    ASSERT_EQ(
        buildAttributeIndex(file, indexPath(), "X", kRecords, tableValueReader(table.get(), 0)), 1);
    EXPECT_EQ(listAttributeIndexes(file.get()), (std::vector<std::string>{"F", "T", "X"}));

    setIntAt(bytes, 4, layout.size + 100);
    writeWholeFile(indexPath(), bytes);
    file = openAttributeIndexFile(indexPath());
    EXPECT_TRUE(listAttributeIndexes(file.get()).empty());
    // Without a readable index every record is a candidate.
    EXPECT_EQ(search("F = 7"), kRecords);
}

// Any int of the file set to a value that is likely to be an offset, a
// count or a length: whatever the search answers, it answers in bounded
// time, with records the table has.
TEST_F(DamagedIndexTest, RandomDamageNeverEscapes) {
    const int size = static_cast<int>(sound.size());
    std::mt19937 random(11);
    std::uniform_int_distribution<int> position(0, size / 4 - 1);
    std::uniform_int_distribution<int> value(-8, size + 8);
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<unsigned char> bytes = sound;
        for (int change = 0; change < 1 + round % 3; ++change)
            setIntAt(bytes, 4 * position(random), value(random));
        writeWholeFile(indexPath(), bytes);
        for (const char* where : {"F >= 0", "F = 7", "T > 'v3'", "T LIKE '%1%'"})
            failures += search(where) < 0;
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
