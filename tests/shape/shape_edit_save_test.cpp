// Saves of edit sessions that fail part-way, at any write, on one data set
// or over several of one source: the files stay as they were and no edit is
// lost, checked with GDAL/OGR reading the saved files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/trace_lines.h"
#include "data/shapefile/shapefile_write.h"
#include "kcp/kdata.h"
#include "ogr_reader.h"
#include "shape_edit_test_support.h"
#include "shape_test_support.h"

namespace {

// ---- A save that fails part-way ----

// Fails the write whose number (from 1) is s_failAt; counts every write.
int s_writes = 0;
int s_failAt = 0;
bool failChosenWrite() {
    return ++s_writes == s_failAt;
}

class WriteFault {
public:
    explicit WriteFault(int failAt) {
        s_writes = 0;
        s_failAt = failAt;
        shapefile_io::setWriteFaultHook(failChosenWrite);
    }
    ~WriteFault() { shapefile_io::setWriteFaultHook(nullptr); }
};

TEST(ShapeEditSave, FailureAtAnyWriteLeavesTheFilesAsTheyWere) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    std::vector<Expected> expected = without(fixture.originals(), {1, 40});
    expected[0].name = "Renamed";
    expected[2].geometry = kTriangle;  // the former record 3
    expected.push_back({"Inserted", -1, kTriangle});
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    fixture.remove(1);
    fixture.remove(40);
    fixture.rename(0, "Renamed");
    fixture.reshape(3, *kTriangle);
    fixture.insert("Inserted", *kTriangle);
    fixture.source->stopEditOperation();

    const std::set<std::string> entries = folderEntries(fixture.folder());
    std::map<std::string, std::string> before;
    for (const char* extension : {".shp", ".shx", ".dbf"})
        before[extension] = fileBytes(fixture.path(extension));
    // Every write of the save in turn fails, until a save makes all of its
    // writes; the failed ones leave the edits in the session for the next.
    int failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        TraceLines quiet("none");
        WriteFault fault(failAt);
        fixture.source->saveEdit();
        if (s_writes < failAt) break;
        for (const auto& [extension, bytes] : before)
            ASSERT_EQ(fileBytes(fixture.path(extension.c_str())), bytes) << extension;
        ASSERT_EQ(folderEntries(fixture.folder()), entries);
    }
    // The copies, a few writes per record moved down, and the renames.
    EXPECT_GT(failAt, 100);
    EXPECT_EQ(folderEntries(fixture.folder()), entries);
    fixture.expectSaved(expected);
}

TEST(ShapeEditSave, EndEditWithAFailedSaveKeepsTheEdits) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    fixture.remove(5);
    fixture.source->stopEditOperation();
    {
        TraceLines quiet("none");
        WriteFault fault(1);
        EXPECT_EQ(fixture.source->endEdit(true), 0);
    }
    EXPECT_EQ(fixture.source->isEditing(), 1);
    EXPECT_FALSE(fixture.feature(5));
    EXPECT_EQ(fixture.source->endEdit(true), 1);
    fixture.expectSaved(without(fixture.originals(), {5}));
}

TEST(ShapeEditSave, CompletedSaveLeavesNoOtherFiles) {
    EditFixture fixture("ne_country_points_110m");
    ASSERT_TRUE(fixture.set);
    const std::set<std::string> entries = folderEntries(fixture.folder());
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    fixture.remove(0);
    fixture.source->stopEditOperation();
    EXPECT_EQ(fixture.source->endEdit(true), 1);
    EXPECT_EQ(folderEntries(fixture.folder()), entries);
    fixture.expectSaved(without(fixture.originals(), {0}));
}

// A spatial index beside the files describes the records as they were: a
// save deletes it (the next partial view builds one from the new files).
TEST(ShapeEditSave, SaveDeletesTheSpatialIndexFile) {
    EditFixture fixture("ne_country_points_110m");
    ASSERT_TRUE(fixture.set);
    std::ofstream(fixture.path(".qix"), std::ios::binary) << "SQT";
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    fixture.remove(0);
    fixture.source->stopEditOperation();
    EXPECT_EQ(fixture.source->endEdit(true), 1);
    EXPECT_FALSE(std::filesystem::exists(fixture.path(".qix")));
}

// ---- A save over several data sets of one source ----

// Copies of nc named a, b, c, ... in one folder, opened by one source.
class SeveralSetsFixture : public ShapeSourceTest {
public:
    explicit SeveralSetsFixture(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name(1, static_cast<char>('a' + i));
            for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
                std::filesystem::copy_file(vectorDataFolder() + "/nc" + extension,
                                           m_folder.path(name + extension));
            names.push_back(name);
        }
        source = openFolder(m_folder.path());
        for (const std::string& name : names)
            sets.push_back(source ? static_cast<KShapeDataSet*>(source->openDataSet(name.c_str()))
                                  : nullptr);
    }

    const std::string& folder() const { return m_folder.path(); }
    std::string path(int set, const char* extension) const {
        return m_folder.path(names[set] + extension);
    }
    KRef<KShapeFeature> feature(int set, int fid) const {
        return KRef<KShapeFeature>(sets[set]->readFeature(fid));
    }
    void rename(int set, int fid, const char* name) const {
        KRef<KShapeFeature> found = feature(set, fid);
        ASSERT_TRUE(found) << fid;
        KRef<KData> text(new KDataString(name));
        found->setValue(sets[set]->getFieldIndex("NAME"), text.get());
        EXPECT_EQ(found->save(), 1);
    }
    // The names OGR reads from the set's files, in record order.
    std::vector<std::string> savedNames(int set) const {
        std::vector<std::string> read;
        OgrShapefile ogr(path(set, ".shp"));
        if (!ogr.layer()) return read;
        OGR_L_ResetReading(ogr.layer());
        while (OgrFeature feature{OGR_L_GetNextFeature(ogr.layer())})
            read.push_back(
                OGR_F_GetFieldAsString(feature.get(), OGR_F_GetFieldIndex(feature.get(), "NAME")));
        return read;
    }

    KShapeDataSource* source = nullptr;
    std::vector<KShapeDataSet*> sets;
    std::vector<std::string> names;

private:
    ScratchFolder m_folder;
};

// Set a deletes FID 1 and inserts a feature, every other set renames its
// feature 98 and deletes 99; then a save fails at the chosen write, FID 0
// of a is renamed and the source saved again. Before saves were all or
// nothing, a failure in a later set left a's saved files under its old FID
// list: the second save then dropped a feature and wrote the inserted one
// twice.
class SaveOverSeveralSets : public testing::TestWithParam<int> {};

TEST_P(SaveOverSeveralSets, FailureAtAnyWriteSavesNoSetAndLosesNoEdit) {
    const int setCount = GetParam();
    std::vector<std::string> originalNames;
    int failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        SeveralSetsFixture f(setCount);
        for (KShapeDataSet* set : f.sets) ASSERT_TRUE(set);
        if (originalNames.empty()) originalNames = f.savedNames(0);
        ASSERT_EQ(originalNames.size(), 100u);
        ASSERT_EQ(f.source->beginEdit(), 1);
        f.source->startEditOperation();
        KRef<KShapeFeature>(f.feature(0, 1))->deleteFeature();
        KRef<KShapeFeature> added(static_cast<KShapeFeature*>(f.sets[0]->createFeature()));
        added->setGeometry(std::unique_ptr<KGeometry>(kTriangle->clone()));
        KRef<KData> text(new KDataString("Inserted"));
        added->setValue(f.sets[0]->getFieldIndex("NAME"), text.get());
        EXPECT_EQ(added->save(), 1);
        for (int set = 1; set < setCount; ++set) {
            f.rename(set, 98, "Renamed");
            KRef<KShapeFeature>(f.feature(set, 99))->deleteFeature();
        }
        f.source->stopEditOperation();

        const std::set<std::string> entries = folderEntries(f.folder());
        bool failed = false;
        {
            TraceLines quiet("none");
            WriteFault fault(failAt);
            // Alternately the save in edit mode and the one that ends it.
            const int ended = failAt % 2 ? f.source->endEdit(true) : (f.source->saveEdit(), 1);
            failed = s_writes >= failAt;
            if (failAt % 2) {
                EXPECT_EQ(ended, failed ? 0 : 1);
            }
        }
        if (failed) {
            // No set was saved, and every edit is still there.
            for (int set = 0; set < setCount; ++set) {
                for (const char* extension : {".shp", ".shx", ".dbf"})
                    ASSERT_TRUE(fileBytes(f.path(set, extension)) ==
                                fileBytes(vectorDataFolder() + "/nc" + extension))
                        << "set " << set << extension << " changed";
            }
            ASSERT_EQ(folderEntries(f.folder()), entries);
            ASSERT_EQ(f.source->isEditing(), 1);
            ASSERT_FALSE(f.feature(0, 1));
            ASSERT_TRUE(f.feature(0, 100));
        } else if (failAt % 2) {
            ASSERT_EQ(f.source->beginEdit(), 1);
        }
        f.source->startEditOperation();
        f.rename(0, 0, "Again");
        f.source->stopEditOperation();
        ASSERT_EQ(f.source->endEdit(true), 1);

        std::vector<std::string> expectedA = originalNames;
        expectedA.erase(expectedA.begin() + 1);
        expectedA[0] = "Again";
        expectedA.push_back("Inserted");
        EXPECT_EQ(f.savedNames(0), expectedA);
        EXPECT_EQ(f.sets[0]->getFeatureCount(), 100);
        std::vector<std::string> expectedOthers = originalNames;
        expectedOthers.pop_back();
        expectedOthers[98] = "Renamed";
        for (int set = 1; set < setCount; ++set) {
            EXPECT_EQ(f.savedNames(set), expectedOthers) << set;
            EXPECT_EQ(f.sets[set]->getFeatureCount(), 99) << set;
        }
        // The sets read their saved files.
        KRef<KShapeFeature> last = f.feature(0, 99);
        ASSERT_TRUE(last);
        EXPECT_STREQ(
            static_cast<const KDataString*>(last->getValue(f.sets[0]->getFieldIndex("NAME")))
                ->getValue(),
            "Inserted");
        if (!failed) break;
    }
    // Copies, records moved down, renames: many failure points per set.
    EXPECT_GT(failAt, 10 * setCount);
}

INSTANTIATE_TEST_SUITE_P(Sets, SaveOverSeveralSets, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Sets";
                         });

}  // namespace
