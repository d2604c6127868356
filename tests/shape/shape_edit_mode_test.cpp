// Edit mode on shapefiles: operations, undo and redo, and what features,
// counts, queries and the trace show while the edits are not saved.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../support/trace_lines.h"
#include "data/attribute_filter.h"
#include "data/feature_cursor.h"
#include "data/spatial_filter.h"
#include "geometry/rect.h"
#include "kcp/kdata.h"
#include "ogr_reader.h"
#include "shape_edit_test_support.h"
#include "shape_test_support.h"

namespace {

// Takes edit sessions on the nc shapefiles through their states and checks what readers see in
// each. Edits are recorded between startEditOperation and stopEditOperation and show only once the
// operation has stopped; undo and redo then step over stopped operations, and endEdit saves or
// drops the result. Cursors and getFeatureCount differ on deleted features, so the tests look at
// both. The helper here counts what a cursor delivers and takes the null cursor of a query without
// matches as 0.
int cursorCount(KShapeDataSet& set) {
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
    source.startEditOperation();
    source.stopEditOperation();
    EXPECT_EQ(source.undo(), 0);
    EXPECT_EQ(source.redo(), 0);
    EXPECT_EQ(source.getCurrentOperation(), 0);
    EXPECT_EQ(feature->deleteFeature(), 0);
    // Leaving edit mode without having entered it reports 0, and the null session checked below
    // shows that none of the calls so far created one.
    EXPECT_EQ(source.endEdit(true), 0);
    source.saveEdit();
    EXPECT_EQ(fixture.set->getEditSession(), nullptr);
    // In edit mode without an open operation, and with nothing to undo or
    // redo.
    EXPECT_EQ(source.beginEdit(), 1);
    EXPECT_EQ(source.beginEdit(), 0);
    KRef<KData> text(new KDataString("Changed"));
    feature->setValue(fixture.nameField, text.get());
    // The new value is only in the feature object so far; save is what records it, and it refuses
    // without an open operation even in edit mode.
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
    EXPECT_EQ(cursorCount(*fixture.set), 99);
    // The count is that of the FIDs, deleted ones included.
    EXPECT_EQ(fixture.set->getFeatureCount(), 100);
    ASSERT_EQ(source.undo(), 1);
    EXPECT_EQ(source.getCurrentOperation(), 0);
    EXPECT_TRUE(fixture.feature(0));
    EXPECT_EQ(cursorCount(*fixture.set), 100);
    ASSERT_EQ(source.redo(), 1);
    EXPECT_FALSE(fixture.feature(0));
    // Only one operation was undone, so a second redo finds nothing left.
    EXPECT_EQ(source.redo(), 0);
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
    // The files hold FIDs 0 to 99, so the new feature gets 100 and the count of FIDs rises to 101.
    KRef<KShapeFeature> added = fixture.insert("Inserted", *kTriangle);
    source.stopEditOperation();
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
    // This operation recorded nothing but still makes an undo step, which is why two undos follow:
    // the first takes back the empty operation, the second the insertion.
    source.stopEditOperation();
    EXPECT_EQ(fixture.set->getFeatureCount(), 101);
    EXPECT_TRUE(fixture.feature(100));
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
    // The cast gives null for an absent value as well as for one that is not a string, so such
    // rows do not match. The field index must lie within the row, as the span does not check it.
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>> row) const override {
        const auto* text = dynamic_cast<const KDataString*>(row[m_field].get());
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: "Z" matches "Zed" but not "Oz".
        return text && std::string(text->getValue()).rfind(m_prefix, 0) == 0;
    }

private:
    int m_field;
    std::string m_prefix;
};

// A filter of a single leaf: features that intersect one rectangle. The query geometry is a
// pointer to the member, so the filter must live as long as a query uses it.
class Intersects : public KSpatialFilter {
public:
    explicit Intersects(KRect query) : m_query(query) {}
    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return KSF_Intersects; }
    const KGeometry* getQueryGeometry() const override { return &m_query; }

private:
    KRect m_query;
};

// Runs the cursor to its end and lists the FIDs in the order delivered; a null cursor gives an
// empty list. The features are cast unchecked, so the cursor must come from a shapefile data set.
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
    // All three edits share one operation, so the single undo further down takes them back
    // together.
    fixture.rename(5, "Zed");
    fixture.reshape(3, *atSea);
    fixture.insert("Zinserted", *kTriangle);
    fixture.source->stopEditOperation();

    NamePrefix startsWithZ(fixture.nameField, "Z");
    KRef<KFeatureCursor> named(set.query(&startsWithZ, nullptr));
    // FID 5 matches by its edited name and 100 by its insertion. No name in the files starts with
    // Z, as the same query shows after the undo.
    EXPECT_EQ(fidsOf(named.get()), (std::vector<int>{5, 100}));
    KRef<KFeatureCursor> values(set.query(&startsWithZ, nullptr));
    ASSERT_TRUE(values);
    KRef<KData> first(values->nextValue(fixture.nameField));
    ASSERT_TRUE(first);
    EXPECT_STREQ(static_cast<const KDataString*>(first.get())->getValue(), "Zed");

    // Covers x from -76.3 to -76.0 and y from 34.05 to 34.2, the larger y given first. Only the
    // moved feature 3 reaches into it, so a query on the geometries of the files would find
    // nothing.
    Intersects sea(KRect(-76.3, 34.2, -76.0, 34.05));
    KRef<KFeatureCursor> moved(set.query(nullptr, &sea));
    EXPECT_EQ(fidsOf(moved.get()), std::vector<int>{3});
    // Undone, the names and the geometry are those of the files again.
    ASSERT_EQ(fixture.source->undo(), 1);
    // A query that matches nothing returns a null cursor, not an empty one, so the reference
    // itself is tested.
    EXPECT_FALSE(KRef<KFeatureCursor>(set.query(&startsWithZ, nullptr)));
    EXPECT_FALSE(KRef<KFeatureCursor>(set.query(nullptr, &sea)));
}

TEST(ShapeEditMode, TraceFollowsTheSteps) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    TraceLines trace("ON");
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    // Recorded first, the insertion is edit 1 and the deletion of FID 2 is edit 2, as the
    // debugEdit lines below show.
    fixture.insert("Inserted", *kTriangle);
    fixture.remove(2);
    fixture.source->stopEditOperation();
    fixture.source->saveEdit();
    // Each line is looked up on its own, so their order is not checked. With FID 2 deleted, FID 3
    // becomes 2 and so on; 101 FIDs leave 100 records, and 100 + 8 * 100 = 900 bytes is the size
    // of an .shx file with that many.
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
        EXPECT_TRUE(trace.has(line)) << line;
    }
}

}  // namespace
