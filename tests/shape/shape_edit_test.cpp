// Edit sessions on shapefiles: operations, undo and redo, features that
// follow the edits, and the save that compacts the files, checked with
// GDAL/OGR reading the saved files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "data/attribute_filter.h"
#include "data/feature_cursor.h"
#include "data/shape/shape_edit_session.h"
#include "data/shape/shape_feature.h"
#include "data/shapefile/shapefile_write.h"
#include "data/spatial_filter.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/rect.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"
#include "ogr_reader.h"
#include "shape_test_support.h"
#include "../support/trace_lines.h"

namespace {

// Opened in binary mode so that no newline translation can change the bytes being compared. A file
// that cannot be opened gives the same empty string as an empty file, so a size check or a
// comparison with a known file is what shows that it exists.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Collects names without contents and does not enter subfolders. The ordered set makes two
// snapshots comparable whatever order the directory iterator returns, so a temporary file left by
// a save shows up as a difference.
std::set<std::string> folderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Builds one ring whose fourth point repeats the first, which closes it. For (-80, 35) the points
// are (-80, 35), (-79.5, 35), (-79.75, 35.5) and (-80, 35) again.
std::unique_ptr<KGeometry> triangle(double x, double y) {
    auto polygon = std::make_unique<KPolygon>();
    const double xs[] = {x, x + 0.5, x + 0.25, x};
    const double ys[] = {y, y, y + 0.5, y};
    polygon->addPart(4, xs, ys);
    return polygon;
}


// What a saved file must hold, feature by feature: the name, and the
// geometry of a record of the original file (originalFid) or a new one.
struct Expected {
    std::string name;
    // Stays -1 for an inserted feature. Such an entry must carry its own geometry, because
    // expectSaved looks up the original record by this number when the geometry is null.
    int originalFid = -1;
    // Null means the geometry of record originalFid must be unchanged. When set, it takes
    // precedence over the original, so a reshaped feature keeps its originalFid and gets the new
    // shape here. It is shared because lists of Expected are copied freely.
    std::shared_ptr<KGeometry> geometry;
};

// One shapefile copied into a scratch folder, with its original beside it
// for comparison, opened by the tests' own source.
class EditFixture : public ShapeSourceTest {
public:
    // textField: the text field the tests name features by.
    explicit EditFixture(const char* name, const char* textField = "NAME")
        : m_name(name), m_textField(textField) {
        // The copy must be in place before openFolder runs. The second copy goes into a separate
        // scratch folder, so saves never touch it and folderEntries of the working folder does not
        // list it.
        copyShapefile(name, m_folder.path());
        std::filesystem::create_directory(m_originals.path("original"));
        copyShapefile(name, m_originals.path("original"));
        source = openFolder(m_folder.path());
        // If the folder or the data set cannot be opened, set stays null and nameField stays -1
        // instead of the constructor failing. Tests therefore assert set before calling the
        // helpers below, which dereference it.
        set = source ? static_cast<KShapeDataSet*>(source->openDataSet(name)) : nullptr;
        nameField = set ? set->getFieldIndex(textField) : -1;
    }

    std::string path(const char* extension) const { return m_folder.path(m_name + extension); }
    const std::string& folder() const { return m_folder.path(); }

    // Reads the feature as the committed operations leave it. The result is null for a deleted
    // FID, and a deletion in an operation that is still open does not hide the feature yet.
    KRef<KShapeFeature> feature(int fid) const {
        return KRef<KShapeFeature>(set->readFeature(fid));
    }
    // Needs edit mode and an open operation, or deleteFeature returns 0 and the check fails. The
    // ASSERT leaves this helper and not the calling test, so the caller runs on after a missing
    // FID.
    void remove(int fid) const {
        KRef<KShapeFeature> found = feature(fid);
        ASSERT_TRUE(found) << fid;
        EXPECT_EQ(found->deleteFeature(), 1);
    }
    // setValue changes just the feature object; save is what records the edit in the open
    // operation. The geometry is not set here, so a rename leaves the shape record alone.
    void rename(int fid, const char* name) const {
        KRef<KShapeFeature> found = feature(fid);
        ASSERT_TRUE(found) << fid;
        KRef<KData> text(new KDataString(name));
        found->setValue(nameField, text.get());
        EXPECT_EQ(found->save(), 1);
    }
    // setGeometry takes ownership, so the feature gets a clone. The shared constants such as
    // kTriangle can then serve several edits and still be compared with the saved files
    // afterwards.
    void reshape(int fid, const KGeometry& geometry) const {
        KRef<KShapeFeature> found = feature(fid);
        ASSERT_TRUE(found) << fid;
        found->setGeometry(std::unique_ptr<KGeometry>(geometry.clone()));
        EXPECT_EQ(found->save(), 1);
    }
    // Sets the geometry and the name field and nothing else, so the remaining fields of the new
    // row stay absent. The feature is returned so that a test can go on using the same object, for
    // instance to delete it within the operation that inserted it.
    KRef<KShapeFeature> insert(const char* name, const KGeometry& geometry) const {
        KRef<KShapeFeature> added(static_cast<KShapeFeature*>(set->createFeature()));
        added->setGeometry(std::unique_ptr<KGeometry>(geometry.clone()));
        KRef<KData> text(new KDataString(name));
        added->setValue(nameField, text.get());
        EXPECT_EQ(added->save(), 1);
        return added;
    }

    // The names of the original file, in record order, as OGR reads them.
    std::vector<Expected> originals() const {
        std::vector<Expected> features;
        OgrShapefile ogr(m_originals.path("original/" + m_name + ".shp"));
        OGRLayerH layer = ogr.layer();
        OGR_L_ResetReading(layer);
        // Reading in sequence from the first record makes the counter equal to the record number.
        // The loop ends at the null handle that OGR returns after the last feature.
        for (int fid = 0;; ++fid) {
            OgrFeature read(OGR_L_GetNextFeature(layer));
            if (!read) break;
            features.push_back(
                {OGR_F_GetFieldAsString(read.get(),
                                        OGR_F_GetFieldIndex(read.get(), m_textField.c_str())),
                 fid, nullptr});
        }
        return features;
    }

    // OGR reads exactly the expected features from the saved files.
    void expectSaved(const std::vector<Expected>& expected) const {
        // Opens the files afresh through OGR, independently of the edit session, so it must be
        // called after a save. The untouched copy is opened too, for the geometries that were not
        // edited.
        OgrShapefile saved(path(".shp"));
        OgrShapefile original(m_originals.path("original/" + m_name + ".shp"));
        ASSERT_TRUE(saved.layer());
        // Checks the count first, so surplus features fail as well as missing ones. The 1 makes
        // OGR count by reading when it has no quick answer.
        ASSERT_EQ(OGR_L_GetFeatureCount(saved.layer(), 1), static_cast<GIntBig>(expected.size()));
        OGR_L_ResetReading(saved.layer());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            OgrFeature read(OGR_L_GetNextFeature(saved.layer()));
            ASSERT_TRUE(read);
            EXPECT_STREQ(OGR_F_GetFieldAsString(
                             read.get(), OGR_F_GetFieldIndex(read.get(), m_textField.c_str())),
                         expected[i].name.c_str());
            const FlatGeometry got = flatten(OGR_F_GetGeometryRef(read.get()));
            if (expected[i].geometry) {
                expectSameGeometry(flatten(expected[i].geometry.get()), got);
            } else {
                // Looks the original up by its old number and not by i, because deletions shift
                // the saved records. With FIDs 1 and 40 deleted, saved record 1 is compared with
                // original record 2.
                OgrFeature before(OGR_L_GetFeature(original.layer(), expected[i].originalFid));
                ASSERT_TRUE(before);
                expectSameGeometry(flatten(OGR_F_GetGeometryRef(before.get())), got);
            }
        }
    }

    KShapeDataSource* source = nullptr;
    KShapeDataSet* set = nullptr;
    int nameField = -1;

private:
    std::string m_name;
    std::string m_textField;
    ScratchFolder m_folder;
    ScratchFolder m_originals;
};

// Selects by originalFid and not by position, so inserted entries with -1 are kept. Positions in
// the result do shift: without(all, {1}) puts the former record 2 at index 1. Edits addressed by
// original number must therefore be applied to the list before this call.
std::vector<Expected> without(std::vector<Expected> features, std::set<int> fids) {
    std::vector<Expected> kept;
    for (const Expected& feature : features)
        if (!fids.count(feature.originalFid)) kept.push_back(feature);
    return kept;
}

// ---- The table of edit scenarios ----

struct EditCase {
    // Becomes the name of the test, so it must be unique in the table and hold nothing but
    // letters, digits and underscores.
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
    // Passed to EditFixture, which names features by it when inserting, renaming and comparing. A
    // data set without a NAME field must give another one here, or nameField is -1 and the
    // scenario stops at its first checks.
    const char* textField = "NAME";
};

// Turns sole ownership into shared ownership. Expected has to be copyable, as without takes its
// list by value, and a unique_ptr member would prevent that.
std::shared_ptr<KGeometry> shared(std::unique_ptr<KGeometry> geometry) {
    return std::shared_ptr<KGeometry>(std::move(geometry));
}

// Used both as input of edits and as the expected result. The helpers clone it before handing it
// to a feature, so both sides start from the same coordinates.
const std::shared_ptr<KGeometry> kTriangle = shared(triangle(-80.0, 35.0));
const std::shared_ptr<KGeometry> kPoint = shared(std::make_unique<KPoint>(12.5, -7.25));

// The part has to be added before setZ, which addresses its vertices as part 0, vertex i. The
// heights are 1000, 1001 and 1002, different for each vertex.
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

// A .shx file has a 100-byte header followed by 8-byte entries that begin with a big-endian offset
// counted in 16-bit words, hence the doubling to bytes. An entry starting 00 00 00 32 (hex) holds
// 50 words, which is byte 100, right after the .shp header. The index must lie within the file, as
// nothing here checks it.
int shxEntryOffset(const std::string& shx, int index) {
    const auto* entry = reinterpret_cast<const unsigned char*>(shx.data()) + 100 + 8 * index;
    return 2 * (entry[0] << 24 | entry[1] << 16 | entry[2] << 8 | entry[3]);
}

// The .dbf header keeps its record count in bytes 4 to 7, least significant byte first, the
// opposite of the .shx offsets. A count of 96 is stored as 60 00 00 00 (hex). The string must hold
// at least 8 bytes.
int tableRecordCount(const std::string& dbf) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(dbf.data());
    return bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
}

const EditCase kEditCases[] = {
    {"DeleteUndoRedo", "nc",
     [](EditFixture& f) {
         // The redo puts the deletion back after the undo, so the save must still drop FID 1. A
         // save that ignored the position in the undo history would pass here but fail in the next
         // case, which stops after the undo.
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
         // The entry has no original record, so it carries -1 and its own geometry. It goes at the
         // end because a save writes inserted features after those already in the file.
         all.push_back({"Inserted", -1, kTriangle});
         return all;
     },
     nullptr, true},
    {"InsertAfterDeletions", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         f.remove(0);
         f.remove(3);
         f.insert("Inserted", *kTriangle);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         // The new feature does not fill one of the two holes. From 100 records, 98 remain in
         // their old order and the insertion becomes the last, at index 98.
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
         // Combines a deletion, a new geometry, a new value and an insertion in a single
         // operation, so the save has to move records down while some of them take edited rows or
         // shapes.
         f.source->startEditOperation();
         f.remove(1);
         f.reshape(2, *kLineZ);
         f.rename(0, "T0");
         f.insert("T-new", *kLineZ);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected> all) {
         // Indices 0 and 2 are original record numbers, so these lines must come before without.
         // Afterwards the reshaped record 2 sits at index 1.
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
         // Compares whole files, which would reveal a rewritten or appended shape record even if
         // its geometry were equal. The .dbf is left out because the new name does change it.
         EXPECT_EQ(fileBytes(f.path(".shx")), original);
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
         // The second operation reads FID 4 again after the first has stopped. Recording its new
         // name must not bring back the geometry of the file, and the save has to combine the
         // shape from one operation with the row from the other.
         f.source->startEditOperation();
         f.reshape(4, *kTriangle);
         f.source->stopEditOperation();
         f.source->startEditOperation();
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
         // The second start opens an operation inside the first, and each stop closes the
         // innermost one still open. The rename is thus committed as the first operation and the
         // deletion as the second, which is why the current operation is 2 and one undo brings
         // back FID 0 but keeps the name.
         f.source->startEditOperation();
         f.remove(0);
         f.source->startEditOperation();
         f.rename(2, "Inner");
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
         // The two undos bring the current operation back to 0 with two operations left to redo.
         // The new deletion takes their place as operation 1, so redo returns 0 and FIDs 0 and 1
         // stay in the saved files.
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
         // Four of the 100 records are gone, leaving 96 entries of 8 bytes after the 100-byte
         // header, 868 bytes in all. The ASSERT also guards the offset reads below against a file
         // that is too short.
         ASSERT_EQ(shx.size(), 100u + 8 * 96);
         // Entry 1 is the former record 2, entry 9 the former 11.
         EXPECT_EQ(shxEntryOffset(shx, 1), shxEntryOffset(original, 2));
         // FIDs 1 and 10 precede the former record 11, so it moves to 11 - 2 = 9. Its offset
         // equals the old one: the save compacts the index entries and leaves the shape records
         // where they were.
         EXPECT_EQ(shxEntryOffset(shx, 9), shxEntryOffset(original, 11));
         // The .shp ends after the last record still used (the former 98).
         const std::string shp = fileBytes(f.path(".shp"));
         // FID 99 was the last record, so the file now ends where that record began. The bytes of
         // records 1, 10 and 50 stay inside the .shp as gaps that no index entry refers to.
         EXPECT_EQ(shp.size(), static_cast<std::size_t>(shxEntryOffset(original, 99)));
         const std::string dbf = fileBytes(f.path(".dbf"));
         EXPECT_EQ(tableRecordCount(dbf), 96);
         // A save renumbers the features, so the count drops to 96 even though edit mode goes on.
         // Before the save, deleted FIDs would still have been counted.
         EXPECT_EQ(f.set->getFeatureCount(), 96);
     }},
    {"SaveWithEverythingDeleted", "nc",
     [](EditFixture& f) {
         f.source->startEditOperation();
         // Deleting does not renumber anything within the session, so the loop can go up through
         // the original FIDs.
         for (int fid = 0; fid < 100; ++fid) f.remove(fid);
         f.source->stopEditOperation();
     },
     [](std::vector<Expected>) { return std::vector<Expected>{}; },
     [](EditFixture& f) {
         // With no records left, the .shp and the .shx are reduced to their 100-byte headers. The
         // .dbf is checked by its record count instead, as its header also holds the field
         // descriptors.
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
         // Works on the object that insert returned, since the new feature cannot be read by FID
         // until its operation stops. After the stop, this object could no longer record a
         // deletion.
         EXPECT_EQ(added->deleteFeature(), 1);
         f.source->stopEditOperation();
         // The insertion and its deletion cancel out before the commit, so no FID is used up: the
         // count stays at 100 and FID 100 does not exist. Undoing a committed insertion is
         // different, as it leaves a deleted FID behind.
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
    // Worked out before any edit from the untouched copy, so the expectation does not depend on
    // the session under test.
    const std::vector<Expected> expected = editCase.expected(fixture.originals());
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    editCase.edit(fixture);
    if (editCase.endWithSave) {
        EXPECT_EQ(fixture.source->endEdit(true), 1);
        EXPECT_EQ(fixture.source->isEditing(), 0);
    } else {
        // This kind of save keeps edit mode on but starts the operations again from 0. Operations
        // made before it are therefore no longer counted as current.
        fixture.source->saveEdit();
        EXPECT_EQ(fixture.source->isEditing(), 1);
        EXPECT_EQ(fixture.source->getCurrentOperation(), 0);
    }
    fixture.expectSaved(expected);
    // The set reads the saved files.
    ASSERT_EQ(fixture.set->getFeatureCount(), static_cast<int>(expected.size()));
    // Reads by the new numbering, in which FID i is the i-th expected feature. This shows that the
    // open data set follows the renumbered files and does not go on using its old FID list.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        KRef<KShapeFeature> read = fixture.feature(static_cast<int>(i));
        ASSERT_TRUE(read) << i;
        const KData* name = read->getValue(fixture.nameField);
        ASSERT_TRUE(name);
        EXPECT_STREQ(static_cast<const KDataString*>(name)->getValue(), expected[i].name.c_str());
    }
    if (editCase.check) editCase.check(fixture);
}

INSTANTIATE_TEST_SUITE_P(Edits, ShapeEditScenario, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                             return std::string(info.param.title);
                         });

// ---- A save that fails part-way ----

// Fails the write whose number (from 1) is s_failAt; counts every write.
int s_writes = 0;
int s_failAt = 0;
// The counter is raised before the comparison, so with s_failAt at 3 the third write fails and the
// later ones pass. It goes on counting after the failure, which lets a test tell from s_writes
// whether the chosen write was reached.
bool failChosenWrite() {
    return ++s_writes == s_failAt;
}

// Installs the hook for the lifetime of the object, so a failed assertion cannot leave it active
// for later tests. The counter restarts at 0 in the constructor and stays readable after
// destruction. The state is global, so two of these must not overlap.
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
    // The later indices count positions after the removal. Records 0, 2 and 3 become 0, 1 and 2,
    // while the former 41 and those after it move down by two.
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

    // Taken after the edits and before the first save, so the comparison covers exactly what a
    // save adds or removes.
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
        // Fewer writes than failAt means the chosen one never came up and the save was complete.
        // If a save makes 150 writes, the loop ends with failAt at 151. The test has to come
        // before the comparison below, because a completed save has changed the files.
        if (s_writes < failAt) break;
        for (const auto& [extension, bytes] : before)
            ASSERT_EQ(fileBytes(fixture.path(extension.c_str())), bytes) << extension;
        ASSERT_EQ(folderEntries(fixture.folder()), entries);
    }
    // The copies, a few writes per record moved down, and the renames.
    EXPECT_GT(failAt, 100);
    EXPECT_EQ(folderEntries(fixture.folder()), entries);
    // The edits were recorded once, before the loop. The expected content therefore also proves
    // that no failed save lost or repeated one of them.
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
        // Failing the first write is enough here, since the test above goes through the others.
        // The inner block ends the fault before the second endEdit, which has to succeed.
        WriteFault fault(1);
        EXPECT_EQ(fixture.source->endEdit(true), 0);
    }
    EXPECT_EQ(fixture.source->isEditing(), 1);
    // The deletion is still in effect, so the failed save neither left edit mode nor went back to
    // the state of the files.
    EXPECT_FALSE(fixture.feature(5));
    EXPECT_EQ(fixture.source->endEdit(true), 1);
    fixture.expectSaved(without(fixture.originals(), {5}));
}

TEST(ShapeEditSave, CompletedSaveLeavesNoOtherFiles) {
    EditFixture fixture("ne_country_points_110m");
    ASSERT_TRUE(fixture.set);
    // A save may use further files while it runs. Comparing the folder before and after shows that
    // none stays behind and that none of the original files is missing.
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
    // The content need not be a usable index, since the test looks just at whether the file
    // exists. The temporary stream closes at the end of this statement, so the file is complete
    // before the save.
    std::ofstream(fixture.path(".qix"), std::ios::binary) << "SQT";
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    fixture.remove(0);
    fixture.source->stopEditOperation();
    EXPECT_EQ(fixture.source->endEdit(true), 1);
    EXPECT_FALSE(std::filesystem::exists(fixture.path(".qix")));
}

// ---- Numbers that are absent ----

// Fills a field of a record in the table with the given character, as
// writers do for a number they do not know ('*', or blanks).
void fillTableField(const std::string& dbfPath, int record, const char* field, char fill) {
    std::string bytes = fileBytes(dbfPath);
    // Reads a 16-bit number with the low byte first. The casts matter where char is signed: a byte
    // of 0x80 or more would otherwise extend its sign into the upper bits and spoil the result.
    const auto word = [&bytes](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    };
    // Bytes 8 and 9 of a .dbf header hold the header length, bytes 10 and 11 the length of one
    // record.
    const std::size_t headerLength = word(8);
    const std::size_t recordLength = word(10);
    // Each record starts with a one-byte deletion flag, so the first field begins at offset 1.
    std::size_t offset = 1;
    // Field descriptors are 32 bytes each, start at byte 32 and end with a 0x0D byte. The name is
    // at the start of a descriptor, ended by a zero byte, and the width is at byte 16. Adding up
    // the widths gives the position in a record: after two fields of 12 and 5 characters, the
    // third begins at 1 + 12 + 5 = 18.
    for (std::size_t descriptor = 32; bytes[descriptor] != 0x0D; descriptor += 32) {
        const std::size_t width = static_cast<unsigned char>(bytes[descriptor + 16]);
        if (std::string(bytes.data() + descriptor) == field) {
            const std::size_t at = headerLength + record * recordLength + offset;
            // Replaces width characters by as many, so the file keeps its length and all other
            // fields stay in place.
            bytes.replace(at, width, width, fill);
            std::ofstream(dbfPath, std::ios::binary) << bytes;
            return;
        }
        offset += width;
    }
    FAIL() << "no field " << field;
}

// Whether OGR reads the field of the saved files' feature as null.
bool ogrReadsNull(const std::string& shpPath, int fid, const char* field) {
    // Gives false when the layer or the feature cannot be read, so a missing record is not
    // mistaken for a null field.
    OgrShapefile ogr(shpPath);
    OgrFeature feature(ogr.layer() ? OGR_L_GetFeature(ogr.layer(), fid) : nullptr);
    return feature && !OGR_F_IsFieldSetAndNotNull(feature.get(),
                                                  OGR_F_GetFieldIndex(feature.get(), field));
}

TEST(ShapeEditValues, AbsentNumbersStayAbsentThroughReadsAndSaves) {
    ScratchFolder folder;
    copyShapefile("nc", folder.path());
    const std::string dbf = folder.path("nc.dbf");
    // The table must be changed before the source opens it. Asking OGR first confirms that both
    // kinds of filling, asterisks and blanks, landed in the intended fields and count as null for
    // another reader.
    fillTableField(dbf, 0, "SID74", '*');
    fillTableField(dbf, 1, "SID74", ' ');
    fillTableField(dbf, 2, "CRESS_ID", '*');
    for (int fid : {0, 1}) ASSERT_TRUE(ogrReadsNull(folder.path("nc.shp"), fid, "SID74"));
    ASSERT_TRUE(ogrReadsNull(folder.path("nc.shp"), 2, "CRESS_ID"));

    // The using-declaration makes openFolder callable from the test body. This test cannot use
    // EditFixture, whose constructor opens the files before they could be altered.
    struct Opener : ShapeSourceTest {
        using ShapeSourceTest::openFolder;
    } opener;
    KShapeDataSource* source = opener.openFolder(folder.path());
    ASSERT_TRUE(source);
    auto* set = static_cast<KShapeDataSet*>(source->openDataSet("nc"));
    ASSERT_TRUE(set);
    const int sid74 = set->getFieldIndex("SID74");
    const int cressId = set->getFieldIndex("CRESS_ID");
    EXPECT_FALSE(KRef<KData>(set->readValue(sid74, 0)));
    EXPECT_FALSE(KRef<KData>(set->readValue(sid74, 1)));
    EXPECT_FALSE(KRef<KData>(set->readValue(cressId, 2)));
    // The control: SID74 of record 3 was not altered and must have a value, so the null results
    // above do not come from reading the field wrongly.
    EXPECT_TRUE(KRef<KData>(set->readValue(sid74, 3)));
    KRef<KShapeFeature> first(set->readFeature(0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->getValue(sid74));
    // A row rewritten by an edit keeps its absent numbers absent.
    ASSERT_EQ(source->beginEdit(), 1);
    source->startEditOperation();
    // Renaming touches another field of the same row, yet the whole row is recorded again. An
    // absent number turned into 0 on the way would show in the reads below.
    for (int fid : {0, 2}) {
        KRef<KShapeFeature> feature(set->readFeature(fid));
        KRef<KData> text(new KDataString("Renamed"));
        feature->setValue(set->getFieldIndex("NAME"), text.get());
        EXPECT_EQ(feature->save(), 1);
    }
    source->stopEditOperation();
    // These reads come after the operation has stopped but before the save, so they see the
    // recorded rows. The checks after endEdit repeat the question for the saved files.
    EXPECT_FALSE(KRef<KData>(set->readValue(sid74, 0)));
    EXPECT_FALSE(KRef<KData>(set->readValue(cressId, 2)));
    ASSERT_EQ(source->endEdit(true), 1);
    EXPECT_TRUE(ogrReadsNull(folder.path("nc.shp"), 0, "SID74"));
    EXPECT_TRUE(ogrReadsNull(folder.path("nc.shp"), 2, "CRESS_ID"));
    EXPECT_FALSE(ogrReadsNull(folder.path("nc.shp"), 2, "SID74"));
    EXPECT_FALSE(KRef<KData>(set->readValue(sid74, 0)));
}

// A double saved into an integer field is held within the range of int
// (it was cast, undefined for 3e9, which read back as -2147483648).
TEST(ShapeEditValues, LargeDoublesInIntegerFieldsAreClamped) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    const int cressId = fixture.set->getFieldIndex("CRESS_ID");
    ASSERT_EQ(fixture.set->getFieldType(cressId), KDT_Integer);
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    // 3e9 lies above the largest int, 2147483647, and -3e9 below the smallest, -2147483648, so
    // both are held at the limit. 12.75 is in range and loses its fraction, giving 12.
    for (const auto& [fid, number] : {std::pair{0, 3e9}, std::pair{1, -3e9}, std::pair{2, 12.75}}) {
        KRef<KShapeFeature> feature = fixture.feature(fid);
        KRef<KData> value(new KDataDouble(number));
        feature->setValue(cressId, value.get());
        EXPECT_EQ(feature->save(), 1);
    }
    fixture.source->stopEditOperation();
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    const int expected[] = {2147483647, -2147483647 - 1, 12};
    for (int fid = 0; fid < 3; ++fid) {
        // Reads the committed edit from the session, as nothing has been saved. Checking the type
        // as well shows that the value was converted to the type of the field and not kept as a
        // double.
        KRef<KData> read(fixture.set->readValue(cressId, fid));
        ASSERT_TRUE(read && read->getType() == KDT_Integer) << fid;
        EXPECT_EQ(static_cast<const KDataInt*>(read.get())->getValue(), expected[fid]) << fid;
    }
}

// ---- A save over several data sets of one source ----

// Copies of nc named a, b, c, ... in one folder, opened by one source.
class SeveralSetsFixture : public ShapeSourceTest {
public:
    // All copies are made before the source opens the folder. The vectors names and sets run in
    // parallel, with a null entry for a set that did not open, so the index i means the same data
    // set in both. Names are single letters from 'a', which limits count to 26.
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
        // The handle is declared in the condition, so each feature is released before the next is
        // read, and the null handle after the last one ends the loop.
        while (OgrFeature feature{OGR_L_GetNextFeature(ogr.layer())})
            read.push_back(OGR_F_GetFieldAsString(feature.get(), OGR_F_GetFieldIndex(feature.get(), "NAME")));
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
        // A new fixture for each round, because each round ends with a successful save that
        // changes the files. The original names are the same every time and are read once.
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
        // The other sets drop their last record and rename the one before it. Their results thus
        // differ from that of set a, and files or FID lists mixed up between sets would show.
        for (int set = 1; set < setCount; ++set) {
            f.rename(set, 98, "Renamed");
            KRef<KShapeFeature>(f.feature(set, 99))->deleteFeature();
        }
        f.source->stopEditOperation();

        const std::set<std::string> entries = folderEntries(f.folder());
        bool failed = false;
        {
            TraceLines quiet("none");
            // Odd numbers end edit mode, even ones stay in it. The result of saveEdit is not used,
            // so the comma expression supplies a 1 and failure is judged from s_writes instead.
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
            // FID 1 is still deleted and the insertion is still FID 100, so the session keeps the
            // numbering from before the failed save. After a completed save, the insertion would
            // have become FID 99.
            ASSERT_FALSE(f.feature(0, 1));
            ASSERT_TRUE(f.feature(0, 100));
        } else if (failAt % 2) {
            // A successful endEdit has left edit mode, so it must be entered again for the next
            // operation. After a failure or a saveEdit the session is still open, and a second
            // beginEdit would return 0.
            ASSERT_EQ(f.source->beginEdit(), 1);
        }
        f.source->startEditOperation();
        // FID 0 names the same feature whether or not the first save succeeded, since the deleted
        // FID 1 lies above it. Both paths can therefore share the expectations below.
        f.rename(0, 0, "Again");
        f.source->stopEditOperation();
        ASSERT_EQ(f.source->endEdit(true), 1);

        std::vector<std::string> expectedA = originalNames;
        // One name removed and one added leaves 100. Index 0 lies before the erased one, so its
        // position is not affected.
        expectedA.erase(expectedA.begin() + 1);
        expectedA[0] = "Again";
        expectedA.push_back("Inserted");
        EXPECT_EQ(f.savedNames(0), expectedA);
        EXPECT_EQ(f.sets[0]->getFeatureCount(), 100);
        std::vector<std::string> expectedOthers = originalNames;
        // Dropping the last name leaves 99, and index 98 is then the last of them, the renamed
        // feature.
        expectedOthers.pop_back();
        expectedOthers[98] = "Renamed";
        for (int set = 1; set < setCount; ++set) {
            EXPECT_EQ(f.savedNames(set), expectedOthers) << set;
            EXPECT_EQ(f.sets[set]->getFeatureCount(), 99) << set;
        }
        // The sets read their saved files.
        KRef<KShapeFeature> last = f.feature(0, 99);
        ASSERT_TRUE(last);
        EXPECT_STREQ(static_cast<const KDataString*>(last->getValue(f.sets[0]->getFieldIndex("NAME")))
                         ->getValue(),
                     "Inserted");
        // Tested at the end of the round, so the checks above also run once for a first save in
        // which no write failed.
        if (!failed) break;
    }
    // Copies, records moved down, renames: many failure points per set.
    EXPECT_GT(failAt, 10 * setCount);
}

INSTANTIATE_TEST_SUITE_P(Sets, SaveOverSeveralSets, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Sets";
                         });

// ---- Operations and what features, counts and queries show meanwhile ----

int cursorCount(KShapeDataSet& set) {
    // Without filters the cursor covers the features that are not deleted, unlike getFeatureCount,
    // which includes deleted FIDs. A query without a match may return no cursor at all, which
    // counts as 0.
    KRef<KFeatureCursor> cursor(set.query(nullptr, nullptr));
    return cursor ? cursor->getCount() : 0;
}

TEST(ShapeEditMode, CallsInTheWrongStateDoNothing) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    KShapeDataSource& source = *fixture.source;
    KRef<KShapeFeature> feature = fixture.feature(0);
    ASSERT_TRUE(feature);
    // Not in edit mode.
    EXPECT_EQ(source.isEditing(), 0);
    // Outside edit mode these two calls have no result to check. Their lack of effect shows in the
    // undo, redo and operation count that follow.
    source.startEditOperation();
    source.stopEditOperation();
    EXPECT_EQ(source.undo(), 0);
    EXPECT_EQ(source.redo(), 0);
    EXPECT_EQ(source.getCurrentOperation(), 0);
    EXPECT_EQ(feature->deleteFeature(), 0);
    EXPECT_EQ(source.endEdit(true), 0);
    source.saveEdit();
    EXPECT_EQ(fixture.set->getEditSession(), nullptr);
    // In edit mode without an open operation, and with nothing to undo or
    // redo.
    EXPECT_EQ(source.beginEdit(), 1);
    // A second beginEdit is refused and leaves the running session as it is.
    EXPECT_EQ(source.beginEdit(), 0);
    KRef<KData> text(new KDataString("Changed"));
    feature->setValue(fixture.nameField, text.get());
    // Edit mode alone is not enough: without an open operation, save and deleteFeature record
    // nothing and return 0.
    EXPECT_EQ(feature->save(), 0);
    EXPECT_EQ(feature->deleteFeature(), 0);
    source.stopEditOperation();
    EXPECT_EQ(source.getCurrentOperation(), 0);
    EXPECT_EQ(source.undo(), 0);
    EXPECT_EQ(source.redo(), 0);
    EXPECT_EQ(fixture.set->getEditSession()->getFidCount(), 100);
    EXPECT_FALSE(fixture.set->getEditSession()->hasEdits());
    {
        TraceLines trace("saveEditSingle");
        // Ending with a save succeeds even though there is nothing to save. The trace shows that
        // the set was visited and skipped, and the byte comparison below that its files were not
        // rewritten.
        EXPECT_EQ(source.endEdit(true), 1);
        EXPECT_TRUE(trace.has("saveEditSingle: begin nc"));
        EXPECT_TRUE(trace.has("saveEditSingle: no edit"));
    }
    for (const char* extension : {".shp", ".shx", ".dbf"})
        EXPECT_EQ(fileBytes(fixture.path(extension)),
                  fileBytes(vectorDataFolder() + "/nc" + extension));
}

TEST(ShapeEditMode, DeleteUndoRedoShowInFeaturesCountsAndQueries) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    KShapeDataSource& source = *fixture.source;
    ASSERT_EQ(source.beginEdit(), 1);
    source.startEditOperation();
    fixture.remove(0);
    // Not committed yet: the feature is still there.
    EXPECT_TRUE(fixture.feature(0));
    source.stopEditOperation();
    EXPECT_EQ(source.getCurrentOperation(), 1);
    EXPECT_FALSE(fixture.feature(0));
    // The query skips the deleted feature while the count still includes it, because FIDs are not
    // renumbered until a save.
    EXPECT_EQ(cursorCount(*fixture.set), 99);
    // The count is that of the FIDs, deleted ones included.
    EXPECT_EQ(fixture.set->getFeatureCount(), 100);
    ASSERT_EQ(source.undo(), 1);
    EXPECT_EQ(source.getCurrentOperation(), 0);
    EXPECT_TRUE(fixture.feature(0));
    EXPECT_EQ(cursorCount(*fixture.set), 100);
    ASSERT_EQ(source.redo(), 1);
    EXPECT_FALSE(fixture.feature(0));
    EXPECT_EQ(source.redo(), 0);
    // Passing false leaves edit mode without saving, so the redone deletion is lost and the set
    // shows its files again.
    EXPECT_EQ(source.endEdit(false), 1);
    // Unsaved edits are dropped with edit mode.
    EXPECT_TRUE(fixture.feature(0));
    EXPECT_EQ(fixture.set->getFeatureCount(), 100);
}

TEST(ShapeEditMode, InsertedFeatureTakesTheNextFid) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    KShapeDataSource& source = *fixture.source;
    ASSERT_EQ(source.beginEdit(), 1);
    source.startEditOperation();
    KRef<KShapeFeature> added = fixture.insert("Inserted", *kTriangle);
    source.stopEditOperation();
    // The files hold FIDs 0 to 99, so the insertion becomes FID 100 and the count rises to 101
    // when its operation stops.
    EXPECT_EQ(fixture.set->getFeatureCount(), 101);
    KRef<KShapeFeature> read = fixture.feature(100);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getIndex(), 100);
    EXPECT_STREQ(static_cast<const KDataString*>(read->getValue(fixture.nameField))->getValue(),
                 "Inserted");
    // Numbers the feature never set read back as absent, not as 0.
    const int cressId = fixture.set->getFieldIndex("CRESS_ID");
    ASSERT_GE(cressId, 0);
    EXPECT_FALSE(read->getValue(cressId));
    expectSameGeometry(flatten(kTriangle.get()), flatten(read->getGeometry()));
    EXPECT_EQ(cursorCount(*fixture.set), 101);
    // Its operation has stopped: the object records nothing more, the
    // feature is changed through its FID.
    source.startEditOperation();
    KRef<KData> other(new KDataString("Other"));
    added->setValue(fixture.nameField, other.get());
    EXPECT_EQ(added->save(), 0);
    EXPECT_EQ(added->deleteFeature(), 0);
    source.stopEditOperation();
    EXPECT_EQ(fixture.set->getFeatureCount(), 101);
    EXPECT_TRUE(fixture.feature(100));
    // This first undo takes back the operation above, in which both calls were refused. An
    // operation counts even when it recorded nothing, so a second undo is needed to reach the
    // insertion.
    ASSERT_EQ(source.undo(), 1);
    // The insertion undone leaves a deleted FID.
    ASSERT_EQ(source.undo(), 1);
    EXPECT_FALSE(fixture.feature(100));
    EXPECT_EQ(cursorCount(*fixture.set), 100);
}

// Keeps the rows whose NAME starts with a prefix.
class NamePrefix : public KAttributeFilter {
public:
    NamePrefix(int field, const char* prefix) : m_field(field), m_prefix(prefix) {}
    // The row is indexed by field number. The cast gives null for an absent value or another type,
    // and such rows are rejected. Searching backwards from position 0 can match just at the start,
    // so "Zed" passes for "Z" and "AZ" does not.
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>> row) const override {
        const auto* text = dynamic_cast<const KDataString*>(row[m_field].get());
        return text && std::string(text->getValue()).rfind(m_prefix, 0) == 0;
    }

private:
    int m_field;
    std::string m_prefix;
};

// A single-condition filter that asks for intersection with a rectangle. The returned pointer
// refers to the member, so it is valid for as long as the filter object lives.
class Intersects : public KSpatialFilter {
public:
    explicit Intersects(KRect query) : m_query(query) {}
    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return KSF_Intersects; }
    const KGeometry* getQueryGeometry() const override { return &m_query; }

private:
    KRect m_query;
};

// Uses the cursor up, so a test that also wants values must run the query again. A null cursor
// gives an empty list.
std::vector<int> fidsOf(KFeatureCursor* cursor) {
    std::vector<int> fids;
    while (cursor) {
        KRef<KFeature> feature(cursor->nextFeature());
        if (!feature) break;
        fids.push_back(static_cast<KShapeFeature*>(feature.get())->getIndex());
    }
    return fids;
}

TEST(ShapeEditMode, QueriesTestTheEditedRowsAndGeometries) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    KShapeDataSet& set = *fixture.set;
    // Out at sea, off the coast: no county there.
    const std::shared_ptr<KGeometry> atSea = shared(triangle(-76.4, 34.0));
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    fixture.rename(5, "Zed");
    fixture.reshape(3, *atSea);
    fixture.insert("Zinserted", *kTriangle);
    fixture.source->stopEditOperation();

    NamePrefix startsWithZ(fixture.nameField, "Z");
    KRef<KFeatureCursor> named(set.query(&startsWithZ, nullptr));
    // Finds the renamed feature through its edited row and the inserted one through a row that is
    // in no file yet, in the order of their FIDs.
    EXPECT_EQ(fidsOf(named.get()), (std::vector<int>{5, 100}));
    KRef<KFeatureCursor> values(set.query(&startsWithZ, nullptr));
    ASSERT_TRUE(values);
    KRef<KData> first(values->nextValue(fixture.nameField));
    ASSERT_TRUE(first);
    EXPECT_STREQ(static_cast<const KDataString*>(first.get())->getValue(), "Zed");

    // Lies within the moved triangle: at y = 34.2 the triangle spans x from -76.3 to -76.0, and it
    // is wider at 34.05. Feature 3 is found there by its edited geometry, since no county reaches
    // this area.
    Intersects sea(KRect(-76.3, 34.2, -76.0, 34.05));
    KRef<KFeatureCursor> moved(set.query(nullptr, &sea));
    EXPECT_EQ(fidsOf(moved.get()), std::vector<int>{3});
    // Undone, the names and the geometry are those of the files again.
    ASSERT_EQ(fixture.source->undo(), 1);
    EXPECT_FALSE(KRef<KFeatureCursor>(set.query(&startsWithZ, nullptr)));
    EXPECT_FALSE(KRef<KFeatureCursor>(set.query(nullptr, &sea)));
}

TEST(ShapeEditMode, TraceFollowsTheSteps) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    TraceLines trace("ON");
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    // The order of the two edits fixes the numbers in the trace: the insertion is edit 1 and the
    // deletion edit 2.
    fixture.insert("Inserted", *kTriangle);
    fixture.remove(2);
    fixture.source->stopEditOperation();
    fixture.source->saveEdit();
    // The session holds 100 + 1 = 101 FIDs. FID 2 is deleted, so the former FID 3 moves to 2 and
    // the save ends at 100 features. The new size of 900 matches an index of 100 entries: 100 + 8
    // * 100 bytes.
    for (const char* line :
         {"beginEdit: nc",
          "feature save: begin",
          "Feature_save: m_dataset->m_oper_count =1",
          "Feature_save: m_new_editno =0",
          "Feature_save: geono =1",
          "Feature_save: recno =1",
          "Feature_save: m_new_editno =1",
          "Feature_save: OPERNEWFIDLISTNewFID ok",
          "feature delete: begin",
          "deleteFeature: cur_operno =0,m_index=2",
          "debugEdit: ====m_FIDlist=100====",
          "debugEdit: ====m_oper_count=1====",
          "debugEdit: cur_operno=0",
          "debugEdit: ----m_opereditlist=2----",
          "debugEdit: cur_editno=2, cur_edit_type=2, cur_edit_FID=2, cur_edit_geono=0, "
          "cur_edit_recno=0",
          "debugEdit: ----m_opernewFIDlist=1----",
          "debugEdit: FID=0, editno=1",
          "debugEdit: ----m_operoldFIDlist=1----",
          "debugEdit: FID=2, editno=2",
          "stopEditOperation: begin",
          "saveEditSingle: begin nc",
          "saveEditSingle: m_FIDlist->FID_count=101",
          "saveEditSingle: FIDLISTMoveTo 2",
          "saveEditSingle: m_FIDlist->cur_editno=2",
          "saveEditSingle: m_FIDlist->cur_delflag=1",
          "saveEditSingle: newFID=2,FID=3",
          "saveEditSingle: m_editlist->cur_edit_geono=1",
          "saveEditSingle: SHPWriteObject ok",
          "saveEditSingle: DBFFlush ok",
          "saveEditSingle: newFID=100",
          "saveEditSingle: newsize=900, tr_result=0"}) {
        // Looks up each line on its own, so the order of the list is not tested and further trace
        // lines do no harm. The message names the line that is missing.
        EXPECT_TRUE(trace.has(line)) << line;
    }
}

}  // namespace
