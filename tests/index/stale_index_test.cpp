// An index file is believed only for the table it was built from: a file
// over a table that was replaced, one that does not say what it was built
// from, and a damaged one are passed over with one warning, and queries
// answer from the table as a scan does.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/feature_cursor.h"
#include "data/shape/shape_data_set.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_driver.h"
#include "index_test_support.h"
#include "kcp/kcp_error.h"
#include "kcp/kparameters.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>* g_warnings = nullptr;

void collectWarnings(int eclass, int, const char* message) {
    if (eclass == KCE_Warning && g_warnings) g_warnings->push_back(message);
}

class StaleIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        copySet("nc");
        g_warnings = &warnings;
        KCPPushErrorHandler(collectWarnings);
    }
    void TearDown() override {
        KCPPopErrorHandler();
        g_warnings = nullptr;
    }

    // The named data set's files copied over nc's.
    void copySet(const std::string& name) {
        for (const char* extension : {".shp", ".shx", ".dbf"}) {
            fs::copy_file(std::string(CORVANE_TEST_DATA) + "/vector/" + name + extension,
                          folder.file(std::string("nc") + extension),
                          fs::copy_options::overwrite_existing);
        }
    }

    // The set as a new program run would open it.
    KShapeDataSet* openSet() {
        drivers.push_back(std::make_unique<KShapeDriver>());
        KRef<KParameters> request(new KParameters);
        KDataString dir(folder.path().c_str());
        request->addParameter(&dir, "DIR");
        auto* source = static_cast<KShapeDataSource*>(drivers.back()->open(request.get()));
        return source ? static_cast<KShapeDataSet*>(source->openDataSet("nc")) : nullptr;
    }

    static int count(KShapeDataSet& set, const char* where) {
        CountingFilter filter(where);
        KRef<KFeatureCursor> cursor(set.query(&filter, nullptr));
        return cursor ? cursor->getCount() : 0;
    }

    ScratchFolder folder;
    std::vector<std::unique_ptr<KShapeDriver>> drivers;
    std::vector<std::string> warnings;
};

TEST_F(StaleIndexTest, IndexOfAReplacedTableIsPassedOverWithOneWarning) {
    KShapeDataSet* built = openSet();
    ASSERT_EQ(built->createIndex("NAME"), 1);
    EXPECT_EQ(count(*built, "NAME = 'Ashe'"), 1);

    copySet("ne_countries_110m");
    KShapeDataSet* replaced = openSet();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->getAttributeIndex().getState(), KIndexFileState::Stale);
    EXPECT_EQ(replaced->hasIndex("NAME"), 0);
    EXPECT_EQ(count(*replaced, "NAME = 'Ashe'"), 0);
    EXPECT_EQ(count(*replaced, "NAME = 'Fiji'"), 1);
    EXPECT_EQ(count(*replaced, "NAME LIKE 'F%'"), 5);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("177 records"), std::string::npos) << warnings[0];

    // Building an index starts the file anew, for the table as it is.
    ASSERT_EQ(replaced->createIndex("NAME"), 1);
    EXPECT_EQ(openSet()->getAttributeIndex().getState(), KIndexFileState::Usable);
    EXPECT_EQ(count(*openSet(), "NAME = 'Fiji'"), 1);
}

// Files written before they recorded their table cannot be told from stale
// ones: they are not used until built again.
TEST_F(StaleIndexTest, IndexFileWithoutItsTableIsNotUsed) {
    DBFInfoPtr table(DBFOpen(folder.file("nc.dbf"), "DBF", ShapefileAccess::ReadOnly));
    KIndexFile file;
    ASSERT_EQ(
        buildAttributeIndex(file, folder.file("nc.kai"), "NAME", table->record_count,
                            tableValueReader(table.get(), DBFGetFieldIndex(table.get(), "NAME"))),
        1);
    KShapeDataSet* set = openSet();
    EXPECT_EQ(set->getAttributeIndex().getState(), KIndexFileState::Unrecorded);
    EXPECT_EQ(set->getAttributeIndex().listIndexes(), std::vector<std::string>{"NAME"});
    EXPECT_EQ(count(*set, "NAME = 'Ashe'"), 1);
    EXPECT_EQ(warnings.size(), 1u);
}

// A root node whose key count was zeroed looks like an index of nothing.
TEST_F(StaleIndexTest, DamagedRootGivesTheTableAnswerAndAWarning) {
    ASSERT_EQ(openSet()->createIndex("NAME"), 1);
    const std::string path = folder.file("nc.KAI");
    std::vector<unsigned char> bytes = readWholeFile(path);
    const int nameEntry = intAt(bytes, intAt(bytes, 4) + 8);
    const int root = intAt(bytes, nameEntry + 4);
    setIntAt(bytes, root + 8, 0);
    writeWholeFile(path, bytes);

    KShapeDataSet* set = openSet();
    EXPECT_EQ(set->getAttributeIndex().getState(), KIndexFileState::Usable);
    EXPECT_EQ(count(*set, "NAME = 'Ashe'"), 1);
    EXPECT_EQ(count(*set, "NAME = 'Wake'"), 1);
    EXPECT_EQ(set->getAttributeIndex().getState(), KIndexFileState::Damaged);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << warnings[0];
}

}  // namespace
