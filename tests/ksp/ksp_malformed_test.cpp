#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/feature_cursor.h"
#include "data/ksp/ksp_block_index.h"
#include "data/ksp/ksp_feature.h"
#include "data/ksp/ksp_format.h"
#include "ksp_test_support.h"

namespace {

using ksp_format::kHeaderSize;

// Where the pieces of the pristine file lie, read from its own index.
struct Layout {
    std::int64_t firstBlock = kHeaderSize;
    // Offset of record 0 (after its entry header) and of its first part.
    std::int64_t record0 = 0;
    std::int64_t part0 = 0;
    // The 9-byte entry of record 0 and the 12-byte entry it names.
    std::int64_t recordEntry0 = 0;
    std::int64_t indexEntry0 = 0;
};

// What a damaged file must still allow.
struct Expected {
    bool opens = true;
    // -1 when the blocks cannot be walked.
    int blocksRead = 5;
    // Records 0 to 2 that must still read; the others must not.
    std::vector<int> readable = {0, 1, 2};
};

struct Damage {
    const char* what;
    std::function<void(const std::string& base, const Layout&)> apply;
    Expected expected;
};

constexpr int kRecords = 3;
constexpr int kLevels = 2;

class KspMalformed : public KspSourceTest, public ::testing::TestWithParam<Damage> {
protected:
    // Three line records: record 0 in the lower-left quarter, 1 in the
    // upper-right one, 2 across the middle (cell 0).
    void SetUp() override {
        const std::vector<KSPObject> records = {
            makeRecord(0, {{{0, 0, 1}, {1, 1, 2}}, {{2, 2, 3}, {3, 1, 4}}}),
            makeRecord(1, {{{9, 9, 5}, {10, 10, 6}}}),
            makeRecord(2, {{{4, 4, 7}, {6, 6, 8}}}),
        };
        ASSERT_TRUE(writeKspSet(m_folder.path(), "set", 13, kLevels, records));
        KSPInfoPtr ksp(KSPOpen(m_folder.path("set"), "ksp"));
        ASSERT_NE(ksp, nullptr);
        KSPRecordEntry entry;
        ASSERT_EQ(KSPReadRecordEntry(ksp.get(), 0, &entry), 0);
        m_layout.record0 = entry.offset;
        m_layout.part0 = entry.offset + ksp_format::kRecordHeaderSize;
        m_layout.recordEntry0 = ksp_format::recordEntryOffset(kRecords, 0);
        m_layout.indexEntry0 = ksp_format::indexEntryOffset(kRecords, entry.entry);
    }

    ScratchFolder m_folder;
    Layout m_layout;
};

const Damage kDamages[] = {
    {"record count beyond the index",
     [](const std::string& base, const Layout&) {
         patchInt32(base + ".ksp", ksp_format::kHeaderCountOffset, 100000);
     },
     // Its index and table hold fewer records: the parts disagree.
     {false, -1, {}}},
    {"record count below the table's",
     [](const std::string& base, const Layout&) {
         patchInt32(base + ".ksp", ksp_format::kHeaderCountOffset, 1);
     },
     // The table holds more records than the geometry file: refused.
     {false, -1, {}}},
    {"level count far too large",
     [](const std::string& base, const Layout&) {
         patchInt32(base + ".ksp", ksp_format::kHeaderLevelsOffset, 40);
     },
     {true, -1, {0, 1, 2}}},
    {"blocks of more levels than the file holds",
     [](const std::string& base, const Layout&) {
         patchInt32(base + ".ksp", ksp_format::kHeaderLevelsOffset, 9);
     },
     {true, -1, {0, 1, 2}}},
    {"no levels",
     [](const std::string& base, const Layout&) {
         patchInt32(base + ".ksp", ksp_format::kHeaderLevelsOffset, 0);
     },
     {true, -1, {0, 1, 2}}},
    {"block size zero",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.firstBlock + 4, 0);
     },
     {true, -1, {0, 1, 2}}},
    {"block size beyond the file",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.firstBlock + 4, 0x7fffffff);
     },
     {true, -1, {0, 1, 2}}},
    {"block entry count lying",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.firstBlock + 8, 1000000);
     },
     {true, 5, {0, 1, 2}}},
    {"block entry of size zero",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.firstBlock + ksp_format::kBlockHeaderSize + 4, 0);
     },
     {true, 5, {0, 1, 2}}},
    {"record offset beyond the file",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".kpi", at.indexEntry0, 0x7ffffff0);
     },
     {true, 5, {1, 2}}},
    {"record offset inside the header",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".kpi", at.indexEntry0, 8);
     },
     {true, 5, {1, 2}}},
    {"record size beyond the file",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".kpi", at.indexEntry0 + 4, 0x7fffffff);
     },
     {true, 5, {1, 2}}},
    {"negative record size",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".kpi", at.indexEntry0 + 4, -100);
     },
     {true, 5, {1, 2}}},
    {"entry number out of range",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".kpi", at.recordEntry0, kRecords);
     },
     {true, 5, {1, 2}}},
    {"negative entry number",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".kpi", at.recordEntry0, -1);
     },
     {true, 5, {1, 2}}},
    {"part count huge",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.record0 + ksp_format::kRecordPartCountOffset, 1 << 30);
     },
     {true, 5, {1, 2}}},
    {"negative part count",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.record0 + ksp_format::kRecordPartCountOffset, -2);
     },
     {true, 5, {1, 2}}},
    {"part count one short",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.record0 + ksp_format::kRecordPartCountOffset, 1);
     },
     {true, 5, {1, 2}}},
    {"part size not a whole number of vertices",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.part0 + 4, ksp_format::kPartHeaderSize + 40);
     },
     {true, 5, {1, 2}}},
    {"part size beyond the record",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.part0 + 4, ksp_format::kPartHeaderSize + 32 * 100);
     },
     {true, 5, {1, 2}}},
    {"part size below its header",
     [](const std::string& base, const Layout& at) { patchInt32(base + ".ksp", at.part0 + 4, 8); },
     {true, 5, {1, 2}}},
    {"plain part read as flagged",
     [](const std::string& base, const Layout& at) {
         patchInt32(base + ".ksp", at.part0, ksp_format::kFlaggedPartType);
     },
     {true, 5, {1, 2}}},
    // An index shorter than its geometry file's records need disagrees
    // with it: the set is refused.
    {"index cut in the middle of its entries",
     [](const std::string& base, const Layout&) {
         truncateFile(base + ".kpi", ksp_format::recordEntryOffset(kRecords, 1) + 4);
     },
     {false, -1, {}}},
    // Record 0 lies in the last block (the lower-left cell).
    {"geometry file cut inside the last block",
     [](const std::string& base, const Layout& at) { truncateFile(base + ".ksp", at.record0 + 8); },
     {true, -1, {1, 2}}},
};

}  // namespace

// Every damaged file opens or fails cleanly, its blocks walk or fail
// cleanly, and each record either reads or yields no feature: no crash, no
// read outside the files, no allocation beyond their size (the sanitizers
// watch).
TEST_P(KspMalformed, FailsCleanly) {
    const Damage& damage = GetParam();
    damage.apply(m_folder.path("set"), m_layout);
    KKspDataSet* set = openSet(m_folder.path(), "set");
    ASSERT_EQ(set != nullptr, damage.expected.opens);
    if (!set) return;

    KKspBlockIndex blocks;
    std::vector<int> inView;
    EXPECT_EQ(set->listRecordsInView(blocks, KBox{-100, -100, 100, 100}, inView),
              damage.expected.blocksRead);

    std::vector<int> readable;
    for (int record = 0; record < kRecords; ++record) {
        if (KRef<KFeature>(set->readFeature(record))) readable.push_back(record);
    }
    EXPECT_EQ(readable, damage.expected.readable);

    std::vector<int> queried;
    KRef<KFeatureCursor> cursor(set->query(nullptr, nullptr));
    while (cursor) {
        KFeature* next = cursor->nextFeature();
        if (!next) break;
        queried.push_back(static_cast<KKspFeature*>(KRef<KFeature>(next).get())->getIndex());
    }
    EXPECT_EQ(queried, damage.expected.readable);
}

INSTANTIATE_TEST_SUITE_P(Damages, KspMalformed, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });
