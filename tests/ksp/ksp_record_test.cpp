/*
 * Checks what reading and querying give back for KSP sets that the tests write themselves. Vertex
 * lists go through makeRecord into writeKspSet, openSet reopens the files with the fixture's own
 * driver, and the results come out through readFeature, query, listRecordsInView or the raw
 * KSPReadObject. Expected values follow from how makeRecord and writeKspSet fill the files: M
 * values start at 1000, and field 0 holds the record id. Features, cursors and values are held in
 * KRef, while data sets stay plain pointers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/attribute_filter.h"
#include "data/feature_cursor.h"
#include "data/ksp/ksp_block_index.h"
#include "data/ksp/ksp_feature.h"
#include "data/ksp/ksp_format.h"
#include "data/spatial_filter.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "kcp/kdata.h"
#include "ksp_test_support.h"

namespace {

class KspRecords : public KspSourceTest, public ::testing::Test {
protected:
    // Writes the records as "set" with three levels. EXPECT_TRUE does not stop the test when
    // writing fails, so callers must still assert that the returned set is not null.
    KKspDataSet* writeAndOpen(int shapeType, const std::vector<KSPObject>& records,
                              const std::set<int>& deleted = {}) {
        EXPECT_TRUE(writeKspSet(m_folder.path(), "set", shapeType, 3, records, deleted));
        return openSet(m_folder.path(), "set");
    }

    // Members are destroyed before base classes, so the folder is removed while the base's driver
    // still exists. POSIX lets files be unlinked even when they are open.
    ScratchFolder m_folder;
};

// The vertices of one part of a polyline or polygon as (x, y, z).
std::vector<Vertex> partVertices(const KPolyline& shape, int part) {
    // The z array is read without a check, so the shape must carry z values. Comparing the doubles
    // exactly works because the tests use small whole numbers.
    std::vector<Vertex> vertices;
    for (int i = 0; i < shape.m_partcount[part]; ++i) {
        vertices.push_back(
            {shape.m_partx[part][i], shape.m_party[part][i], shape.m_partz[part][i]});
    }
    return vertices;
}

// Passes records that intersect the rectangle.
class IntersectsRect : public KSpatialFilter {
public:
    explicit IntersectsRect(KRect query) : m_query(query) {}
    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return KSF_Intersects; }
    // Points into the filter itself, so the filter must outlive any use of the returned geometry.
    const KGeometry* getQueryGeometry() const override { return &m_query; }

private:
    KRect m_query;
};

// Keeps records whose first value is an even integer.
class EvenId : public KAttributeFilter {
public:
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>> row) const override {
        // The type test has to come before the cast below. An empty row, a missing value or a
        // value of another type counts as no match.
        if (row.empty() || !row[0] || row[0]->getType() != KDT_Integer) return 0;
        return static_cast<const KDataInt*>(row[0].get())->getValue() % 2 == 0;
    }
};

}  // namespace

// In a type 11 file the number of vertices decides the geometry: one gives a point, three give a
// multipoint, and none gives a feature with no geometry.
TEST_F(KspRecords, PointRecordsBecomePointsOrMultipoints) {
    KKspDataSet* set = writeAndOpen(
        11, {makeRecord(0, {{{1, 2, 3}}}), makeRecord(1, {{{1, 1, 10}, {2, 2, 20}, {3, 3, 30}}}),
             makeRecord(2, {})});
    ASSERT_NE(set, nullptr);

    KRef<KFeature> single(set->readFeature(0));
    ASSERT_NE(single.get(), nullptr);
    ASSERT_NE(single->getGeometry(), nullptr);
    ASSERT_EQ(single->getGeometry()->m_type, KGT_Point);
    const auto* point = static_cast<const KPoint*>(single->getGeometry());
    EXPECT_EQ(point->m_hasz, 1);
    // makeRecord stores M values in every vertex, yet the feature is expected to report none; only
    // z is carried over.
    EXPECT_EQ(point->m_hasm, 0);
    EXPECT_DOUBLE_EQ(point->m_x, 1);
    EXPECT_DOUBLE_EQ(point->m_y, 2);
    EXPECT_DOUBLE_EQ(point->m_z, 3);

    KRef<KFeature> three(set->readFeature(1));
    ASSERT_NE(three.get(), nullptr);
    ASSERT_EQ(three->getGeometry()->m_type, KGT_MultiPoint);
    const auto* points = static_cast<const KMultiPoint*>(three->getGeometry());
    ASSERT_EQ(points->m_count, 3);
    EXPECT_EQ(points->m_hasz, 1);
    EXPECT_EQ(points->m_z, (std::vector<double>{10, 20, 30}));
    EXPECT_DOUBLE_EQ(points->getInfo().m_maxz, 30);

    KRef<KFeature> empty(set->readFeature(2));
    ASSERT_NE(empty.get(), nullptr) << "a record without vertices is still a feature";
    EXPECT_EQ(empty->getGeometry(), nullptr);
    ASSERT_NE(empty->getValue(0), nullptr);
    // The attributes come from the table and not from the geometry file, so id 2 is there although
    // the record has no vertices.
    EXPECT_EQ(static_cast<KDataInt*>(empty->getValue(0))->getValue(), 2);
}

TEST_F(KspRecords, LinesAndPolygonsKeepTheirParts) {
    // Both parts end on their first vertex, so the same input serves as closed rings for the
    // polygon types and as lines for the others. The repeated vertex must come back too.
    const std::vector<std::vector<Vertex>> parts = {{{0, 0, 1}, {4, 0, 2}, {4, 4, 3}, {0, 0, 1}},
                                                    {{1, 1, 5}, {2, 1, 6}, {1, 1, 5}}};
    // The last digit tells the kinds apart: 3, 13 and 23 leave 3 when divided by 10 and become
    // polylines, while 5, 15 and 25 leave 5 and become polygons.
    for (int type : {3, 13, 23, 5, 15, 25}) {
        SCOPED_TRACE(type);
        // A new folder for each type keeps the sets apart, since they all use the name "set".
        ScratchFolder folder;
        ASSERT_TRUE(writeKspSet(folder.path(), "set", type, 2, {makeRecord(0, parts)}));
        KKspDataSet* set = openSet(folder.path(), "set");
        ASSERT_NE(set, nullptr);
        KRef<KFeature> feature(set->readFeature(0));
        ASSERT_NE(feature.get(), nullptr);
        const KGeometry* geometry = feature->getGeometry();
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->m_type, type % 10 == 3 ? KGT_Polyline : KGT_Polygon);
        EXPECT_EQ(geometry->m_hasz, 1);
        EXPECT_EQ(geometry->m_hasm, 0);
        const auto* shape = static_cast<const KPolyline*>(geometry);
        ASSERT_EQ(shape->m_partnum, 2);
        EXPECT_EQ(partVertices(*shape, 0), parts[0]);
        EXPECT_EQ(partVertices(*shape, 1), parts[1]);
    }
}

// Four doubles and one flag byte make 33 bytes. The file mixes one flagged and one plain record,
// so the vertex size has to follow the part type and not the file; a wrong size would shift the
// values read after the first vertex.
TEST_F(KspRecords, FlaggedPartsHave33ByteVertices) {
    KKspDataSet* set = writeAndOpen(
        13, {makeRecord(0, {{{0, 0, 1}, {1, 1, 2}, {2, 0, 3}}}, ksp_format::kFlaggedPartType),
             makeRecord(1, {{{5, 5, 9}, {6, 6, 8}}})});
    ASSERT_NE(set, nullptr);
    KSPObjectPtr flagged(KSPReadObject(set->getHandle(), 0));
    ASSERT_NE(flagged, nullptr);
    ASSERT_EQ(flagged->vertex_count, 3);
    EXPECT_EQ(flagged->part_type, (std::vector<int>{3}));
    // makeRecord writes 7 only on parts of the flagged type, so three sevens show that the byte
    // was read from the file.
    EXPECT_EQ(flagged->flag, (std::vector<unsigned char>{7, 7, 7}));
    EXPECT_EQ(flagged->z, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(flagged->m, (std::vector<double>{1000, 1001, 1002}));

    KRef<KFeature> feature(set->readFeature(0));
    ASSERT_NE(feature.get(), nullptr);
    const auto* line = static_cast<const KPolyline*>(feature->getGeometry());
    EXPECT_EQ(partVertices(*line, 0), (std::vector<Vertex>{{0, 0, 1}, {1, 1, 2}, {2, 0, 3}}));

    KSPObjectPtr plain(KSPReadObject(set->getHandle(), 1));
    ASSERT_NE(plain, nullptr);
    // A plain part still yields one flag for each vertex, all zero, so the array keeps the length
    // of the coordinate arrays.
    EXPECT_EQ(plain->flag, (std::vector<unsigned char>{0, 0}));
}

// The record holds two vertices, but type 31 maps to no geometry. The feature itself must still be
// returned.
TEST_F(KspRecords, OtherTypesGiveFeaturesWithoutGeometry) {
    KKspDataSet* set = writeAndOpen(31, {makeRecord(0, {{{0, 0, 0}, {1, 1, 1}}})});
    ASSERT_NE(set, nullptr);
    KRef<KFeature> feature(set->readFeature(0));
    ASSERT_NE(feature.get(), nullptr);
    EXPECT_EQ(feature->getGeometry(), nullptr);
}

// Deleting record 2 leaves a gap and does not renumber: the later records keep ids 3 and 4. Direct
// reads, queries and the view list must all skip it.
TEST_F(KspRecords, DeletedRecordYieldsNoFeatureAndIsNotQueried) {
    std::vector<KSPObject> records;
    for (int i = 0; i < 5; ++i) records.push_back(makeRecord(i, {{{1.0 * i, 0, 0}}}));
    KKspDataSet* set = writeAndOpen(11, records, {2});
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getFeatureCount(), 5) << "the table still counts it";
    EXPECT_EQ(KRef<KFeature>(set->readFeature(2)).get(), nullptr);

    KRef<KFeatureCursor> cursor(set->query(nullptr, nullptr));
    ASSERT_NE(cursor.get(), nullptr);
    EXPECT_EQ(cursor->getCount(), 4);
    std::vector<int> ids;
    while (KFeature* next = cursor->nextFeature()) {
        // nextFeature hands over a reference, which the KRef releases at the end of each pass.
        KRef<KFeature> feature(next);
        ids.push_back(static_cast<KDataInt*>(feature->getValue(0))->getValue());
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 4}));

    KKspBlockIndex blocks;
    std::vector<int> inView;
    // The box covers x from -1 to 10 and y from -1 to 1, so all five points at x 0 to 4 lie inside
    // and only the deleted flag can remove one.
    EXPECT_GT(set->listRecordsInView(blocks, KBox{-1, -1, 10, 1}, inView), 0);
    // Sorted so that the check does not depend on the order in which the index lists the records.
    std::sort(inView.begin(), inView.end());
    EXPECT_EQ(inView, (std::vector<int>{0, 1, 3, 4}));
}

TEST_F(KspRecords, QueriesApplyBothFilters) {
    std::vector<KSPObject> records;
    for (int i = 0; i < 10; ++i) records.push_back(makeRecord(i, {{{1.0 * i, 0, 0}}}));
    KKspDataSet* set = writeAndOpen(11, records, {8});
    ASSERT_NE(set, nullptr);
    // The corners run left, top, right, bottom. Points sit at x = id and y = 0, so 6, 7, 8 and 9
    // fall inside, and 8 is deleted.
    const IntersectsRect right(KRect(5.5, 1, 100, -1));
    const EvenId even;

    // Walks the cursor by the value of field 0 instead of by whole features. Every record has an
    // id, so a null value marks the end; a null cursor gives an empty list.
    auto listed = [&](const KAttributeFilter* attributes, const KSpatialFilter* spatial) {
        std::vector<int> ids;
        KRef<KFeatureCursor> cursor(set->query(attributes, spatial));
        if (!cursor) return ids;
        while (KData* next = cursor->nextValue(0)) {
            KRef<KData> value(next);
            ids.push_back(static_cast<KDataInt*>(value.get())->getValue());
        }
        return ids;
    };
    EXPECT_EQ(listed(&even, nullptr), (std::vector<int>{0, 2, 4, 6}));
    EXPECT_EQ(listed(nullptr, &right), (std::vector<int>{6, 7, 9}));
    // Only 6 passes both filters: 0, 2 and 4 lie left of 5.5, and 7 and 9 are odd.
    EXPECT_EQ(listed(&even, &right), (std::vector<int>{6}));

    const IntersectsRect nothing(KRect(50, 60, 70, 40));
    // When no record can match, query returns null and not an empty cursor, so callers must test
    // the pointer before using it.
    EXPECT_EQ(KRef<KFeatureCursor>(set->query(nullptr, &nothing)).get(), nullptr);
}

TEST_F(KspRecords, CursorRestartsAfterReset) {
    KKspDataSet* set =
        writeAndOpen(11, {makeRecord(0, {{{0, 0, 0}}}), makeRecord(1, {{{1, 1, 1}}})});
    ASSERT_NE(set, nullptr);
    KRef<KFeatureCursor> cursor(set->query(nullptr, nullptr));
    ASSERT_NE(cursor.get(), nullptr);
    EXPECT_STREQ(cursor->getClassName(), "KKspFeatureCursor");
    EXPECT_NE(KRef<KFeature>(cursor->nextFeature()).get(), nullptr);
    EXPECT_NE(KRef<KFeature>(cursor->nextFeature()).get(), nullptr);
    EXPECT_EQ(KRef<KFeature>(cursor->nextFeature()).get(), nullptr);
    // The second call past the end checks that an exhausted cursor stays exhausted until reset is
    // called.
    EXPECT_EQ(KRef<KFeature>(cursor->nextFeature()).get(), nullptr);
    cursor->reset();
    KRef<KFeature> first(cursor->nextFeature());
    ASSERT_NE(first.get(), nullptr);
    EXPECT_STREQ(first->getClassName(), "KKspFeature");
    EXPECT_EQ(static_cast<KKspFeature*>(first.get())->getIndex(), 0);
    EXPECT_EQ(first->getDataSet(), set);
}
