// Edit sessions on shapefiles, a table of scenarios: each makes its edits
// in edit mode and saves them, and GDAL/OGR must read exactly the edited
// features from the saved (compacted) files.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "kcp/kdata.h"
#include "shape_edit_test_support.h"
#include "shape_test_support.h"

namespace {

// Runs a table of edit scenarios through one parameterised test. Each row pairs a function that
// makes the edits with one that turns the list of original features into the list the saved files
// must hold. The test works out that list, enters edit mode, runs the edits, saves, and compares
// the files and then the reopened view of the set with it; a row's own check comes last. The edit
// functions must stop every operation they start, since the save follows directly.
struct EditCase {
    const char* title;
    const char* dataSet;
    // The edits, made in edit mode.
    std::function<void(EditFixture&)> edit;
    // The features the saved files hold, from those of the original.
    std::function<std::vector<Expected>(std::vector<Expected>)> expected;
    // Checks of the saved files beyond what OGR reads.
    std::function<void(EditFixture&)> check = nullptr;
    // Leave edit mode with a save instead of saving in it.
    bool endWithSave = false;
    // The field that holds the names compared after the save; it must exist in the data set, or
    // the test stops before editing.
    const char* textField = "NAME";
};

// The same object serves as the geometry written and the one expected. The functions in the table
// read these globals only when a test runs, after all of them are initialised.
const std::shared_ptr<KGeometry> kPoint = shared(std::make_unique<KPoint>(12.5, -7.25));

std::shared_ptr<KGeometry> lineWithZ() {
    auto line = std::make_unique<KPolyline>(0, 1);
    const double xs[] = {-60.0, -61.5, -63.25};
    const double ys[] = {20.0, 21.0, 23.5};
    line->addPart(3, xs, ys);
    for (int i = 0; i < 3; ++i) line->setZ(0, i, 1000.0 + i);
    return shared(std::move(line));
}
const std::shared_ptr<KGeometry> kLineZ = lineWithZ();

const double kMultiX[] = {-100.0, -101.0, -102.5};
const double kMultiY[] = {40.0, 41.0, 39.5};
const std::shared_ptr<KGeometry> kMultiPoint =
    shared(std::make_unique<KMultiPoint>(kMultiX, kMultiY, 3, 0, 0));

// Byte offset in the .shp of the record with this index from 0. An .shx has a 100-byte header,
// then 8-byte entries that start with a big-endian offset in 16-bit words, hence the doubling:
// bytes 0 0 0 50 give 100, the place right after the .shp header. The index must be that of an
// existing entry, as nothing checks the length.
int shxEntryOffset(const std::string& shx, int index) {
    const auto* entry = reinterpret_cast<const unsigned char*>(shx.data()) + 100 + 8 * index;
    return 2 * (entry[0] << 24 | entry[1] << 16 | entry[2] << 8 | entry[3]);
}

int tableRecordCount(const std::string& dbf) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(dbf.data());
    return bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
}

// Rows leave out trailing members that keep their defaults. The numbers are FIDs of the original
// files, which are also positions in the list of expected features.
const EditCase kEditCases[] = {
    {"DeleteUndoRedo", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.remove(1);
         f.source->stopEditOperation();
         EXPECT_EQ(f.source->undo(), 1);
         EXPECT_EQ(f.source->redo(), 1);
     },
     [](std::vector<Expected> all) { return without(all, {1}); }},
    {"DeleteThenUndoKeepsEverything", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.remove(7);
         f.source->stopEditOperation();
         // An operation undone before the save must not reach the files.
         EXPECT_EQ(f.source->undo(), 1);
     },
     [](std::vector<Expected> all) { return all; }},
    {"Insert", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.insert("Inserted", *kTriangle);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         all.push_back({"Inserted", -1, kTriangle});
         return all;
     },
     nullptr, true},
    {"InsertAfterDeletions", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.remove(0);
         f.remove(3);
         // The features kept move down to fill the gaps, 1 to 0, 4 to 2 and 99 to 97, and the
         // inserted one follows as 98.
         f.insert("Inserted", *kTriangle);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         all = without(all, {0, 3});
         all.push_back({"Inserted", -1, kTriangle});
         return all;
     }},
    {"InsertPoint", "ne_country_points_110m",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.insert("Pointland", *kPoint);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         all.push_back({"Pointland", -1, kPoint});
         return all;
     }},
    {"LineWithZ", "storms_xyz",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.remove(1);
         f.reshape(2, *kLineZ);
         f.rename(0, "T0");
         f.insert("T-new", *kLineZ);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         // Changes go by original position and so come before the removal: once 1 is gone, the
         // former 2 is at 1.
         all[0].name = "T0";
         all[2].geometry = kLineZ;
         all = without(all, {1});
         all.push_back({"T-new", -1, kLineZ});
         return all;
     },
     nullptr, false, "Track"},
    {"MultiPoints", "us_county_points_by_state",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.remove(0);
         f.reshape(5, *kMultiPoint);
         f.insert("Scattered", *kMultiPoint);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         all[5].geometry = kMultiPoint;
         all = without(all, {0});
         all.push_back({"Scattered", -1, kMultiPoint});
         return all;
     }},
    {"ModifyAttributesOnly", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.rename(5, "Renamed");
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         all[5].name = "Renamed";
         return all;
     },
     [](EditFixture& f) {
         // The shape record stays where it was.
         const std::string original = fileBytes(vectorDataFolder() + "/nc.shx");
         EXPECT_EQ(fileBytes(f.path(".shx")), original);
         // The .dbf is not compared, since it holds the new name.
         EXPECT_EQ(fileBytes(f.path(".shp")), fileBytes(vectorDataFolder() + "/nc.shp"));
     }},
    {"ModifyGeometry", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.reshape(3, *kTriangle);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         all[3].geometry = kTriangle;
         return all;
     }},
    {"GeometryThenValuesInLaterOperationsKeepBoth", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.reshape(4, *kTriangle);
         f.source->stopEditOperation();
         f.source->startEditOperation();
         // The second operation must build on the first: starting from the record in the files
         // would bring the old geometry back.
         f.rename(4, "Both");
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         all[4].geometry = kTriangle;
         all[4].name = "Both";
         return all;
     }},
    {"NestedOperations", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.remove(0);
         f.source->startEditOperation();
         f.rename(2, "Inner");
         // This stop closes the inner operation with the renaming, the next one the outer with the
         // deletion.
         f.source->stopEditOperation();
         f.source->stopEditOperation();
         EXPECT_EQ(f.source->getCurrentOperation(), 2);
         // The outer operation (the deletion) stopped last: it is undone first.
         EXPECT_EQ(f.source->undo(), 1);
     },
     [](std::vector<Expected> all) {
         all[2].name = "Inner";
         return all;
     }},
    {"UndoThenNewOperationDropsRedo", "nc",
     [](EditFixture& f) {
         for (int fid : {0, 1}) {
             f.source->startEditOperation();
             f.remove(fid);
             f.source->stopEditOperation();
         }
         EXPECT_EQ(f.source->undo(), 1);
         EXPECT_EQ(f.source->undo(), 1);
         f.source->startEditOperation();
         f.remove(2);
         f.source->stopEditOperation();
         // The new operation takes the place of the two undone ones, so the current one is 1 and
         // not 3.
         EXPECT_EQ(f.source->getCurrentOperation(), 1);
         EXPECT_EQ(f.source->redo(), 0);
     },
     [](std::vector<Expected> all) { return without(all, {2}); }},
    {"SaveWithDeletionsCompacts", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         for (int fid : {1, 10, 50, 99}) f.remove(fid);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         return without(all, {1, 10, 50, 99});
     },
     [](EditFixture& f) {
         const std::string shx = fileBytes(f.path(".shx"));
         const std::string original = fileBytes(vectorDataFolder() + "/nc.shx");
         // Also keeps the offset reads below within the data, as a failure leaves this function.
         ASSERT_EQ(shx.size(), 100u + 8 * 96);
         // Entry 1 is the former record 2, entry 9 the former 11.
         EXPECT_EQ(shxEntryOffset(shx, 1), shxEntryOffset(original, 2));
         EXPECT_EQ(shxEntryOffset(shx, 9), shxEntryOffset(original, 11));
         // The .shp ends after the last record still used (the former 98).
         const std::string shp = fileBytes(f.path(".shp"));
         // Only index entries move down; the shapes stay at their offsets, and the file is cut
         // where the deleted record 99 began.
         EXPECT_EQ(shp.size(), static_cast<std::size_t>(shxEntryOffset(original, 99)));
         const std::string dbf = fileBytes(f.path(".dbf"));
         EXPECT_EQ(tableRecordCount(dbf), 96);
         EXPECT_EQ(f.set->getFeatureCount(), 96);
     }},
    {"SaveWithEverythingDeleted", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         for (int fid = 0; fid < 100; ++fid) f.remove(fid);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected>) { return std::vector<Expected>{}; },
     [](EditFixture& f) {
         // Nothing but the 100-byte headers is left.
         EXPECT_EQ(fileBytes(f.path(".shp")).size(), 100u);
         EXPECT_EQ(fileBytes(f.path(".shx")).size(), 100u);
         const std::string dbf = fileBytes(f.path(".dbf"));
         EXPECT_EQ(tableRecordCount(dbf), 0);
         EXPECT_EQ(f.set->getFeatureCount(), 0);
     }},
    {"InsertedAndDeletedInOneOperationIsGone", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         KRef<KShapeFeature> added = f.insert("Ghost", *kTriangle);
         // Works on the inserted object itself because its operation is still open.
         EXPECT_EQ(added->deleteFeature(), 1);
         f.source->stopEditOperation();
         // The insertion takes no FID at all here, whereas deleting an existing feature leaves its
         // FID in the count.
         EXPECT_EQ(f.set->getFeatureCount(), 100);
         EXPECT_FALSE(f.feature(100));
     },
     [](std::vector<Expected> all) { return all; },
     [](EditFixture& f) {
         for (const char* extension : {".shp", ".shx", ".dbf"})
             EXPECT_EQ(fileBytes(f.path(extension)),
                       fileBytes(vectorDataFolder() + "/nc" + extension));
     }},
};

class ShapeEditScenario : public testing::TestWithParam<EditCase> {};

TEST_P(ShapeEditScenario, SavedFilesHoldTheEditedFeatures) {
    const EditCase& editCase = GetParam();
    EditFixture fixture(editCase.dataSet, editCase.textField);
    ASSERT_TRUE(fixture.set);
    ASSERT_GE(fixture.nameField, 0);
    const std::vector<Expected> expected = editCase.expected(fixture.originals());
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    editCase.edit(fixture);
    if (editCase.endWithSave) {
        EXPECT_EQ(fixture.source->endEdit(true), 1);
        EXPECT_EQ(fixture.source->isEditing(), 0);
    } else {
        fixture.source->saveEdit();
        EXPECT_EQ(fixture.source->isEditing(), 1);
        // Saving starts the history afresh: the current operation is 0 however many were stopped
        // before.
        EXPECT_EQ(fixture.source->getCurrentOperation(), 0);
    }
    fixture.expectSaved(expected);
    // The set reads the saved files.
    ASSERT_EQ(fixture.set->getFeatureCount(), static_cast<int>(expected.size()));
    // After the save the FIDs are the new record numbers, so position i in the list is read as FID
    // i.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        KRef<KShapeFeature> read = fixture.feature(static_cast<int>(i));
        ASSERT_TRUE(read) << i;
        const KData* name = read->getValue(fixture.nameField);
        ASSERT_TRUE(name);
        EXPECT_STREQ(static_cast<const KDataString*>(name)->getValue(), expected[i].name.c_str());
    }
    if (editCase.check) editCase.check(fixture);
}

// Titles become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Edits, ShapeEditScenario, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                             return std::string(info.param.title);
                         });

}  // namespace
