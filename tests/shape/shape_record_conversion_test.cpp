// Shape records and geometries converted both ways, for every shape type
// with and without Z and M, directly and through a written file.

#include "geometry/shape_record_conversion.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/rect.h"
#include "shape_test_support.h"

namespace {

// The vertices of a record or geometry in record order: the start of every
// part and one value per vertex on each axis. Z and M hold values only where
// the geometry carries them.
struct Vertices {
    std::vector<int> starts;
    std::vector<double> x, y, z, m;
};

// Polygons take the polyline branch. Points and multipoints leave starts empty, and a geometry of
// another kind gives empty vectors throughout.
Vertices verticesOf(const KGeometry& geometry) {
    Vertices v;
    if (const auto* point = dynamic_cast<const KPoint*>(&geometry)) {
        v.x = {point->m_x};
        v.y = {point->m_y};
        if (point->m_hasz) v.z = {point->m_z};
        if (point->m_hasm) v.m = {point->m_m};
    } else if (const auto* lines = dynamic_cast<const KPolyline*>(&geometry)) {
        for (int part = 0; part < lines->m_partnum; ++part) {
            // The start is taken before the part's vertices are appended, so parts of 3, 2 and 4
            // vertices give 0, 3 and 5.
            v.starts.push_back(static_cast<int>(v.x.size()));
            const auto append = [part](std::vector<double>& to, const auto& from) {
                to.insert(to.end(), from[part].begin(), from[part].end());
            };
            append(v.x, lines->m_partx);
            append(v.y, lines->m_party);
            if (lines->m_hasz) append(v.z, lines->m_partz);
            if (lines->m_hasm) append(v.m, lines->m_partm);
        }
    } else if (const auto* points = dynamic_cast<const KMultiPoint*>(&geometry)) {
        // Z and M are copied without looking at the flags, so a multipoint that kept values its
        // type does not carry would fail the comparison.
        v.x = points->m_x;
        v.y = points->m_y;
        v.z = points->m_z;
        v.m = points->m_m;
    }
    return v;
}

// What a record of that type holds of the given vertices.
Vertices asStoredBy(int shapeType, Vertices v) {
    // A Z type also keeps its M. SHPT_ARCM, for example, loses just z, while SHPT_POINT keeps
    // nothing but x and y.
    if (!SHPTypeHasZ(shapeType)) v.z.clear();
    if (!SHPTypeHasM(shapeType)) v.m.clear();
    if (!SHPTypeIsMultiPart(shapeType)) v.starts.clear();
    return v;
}

Vertices verticesOf(const SHPObject& record) {
    Vertices v;
    // The part count, not the size of the array, says how many starts are valid.
    v.starts.assign(record.part_panstart.begin(), record.part_panstart.begin() + record.part_count);
    v.x.assign(record.arrx.begin(), record.arrx.end());
    v.y.assign(record.arry.begin(), record.arry.end());
    v.z.assign(record.arrz.begin(), record.arrz.end());
    v.m.assign(record.arrm.begin(), record.arrm.end());
    // A record in memory may hold Z and M its type does not store, as those from recordOf are
    // given them. They are dropped here, so that two records compare by what their type means.
    return asStoredBy(record.shape_type, v);
}

// Compares with ==, without tolerance, so a difference in the last bit fails.
void expectSameVertices(const Vertices& a, const Vertices& b) {
    EXPECT_EQ(a.starts, b.starts);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.m, b.m);
}

// Sample vertices whose values do not round nicely, so that any lost bit
// shows. Multi-part types get three parts of 3, 2 and 4 vertices.
Vertices sampleVertices(int shapeType) {
    Vertices v;
    // The starts 0, 3 and 5 need nine vertices to leave four for the last part.
    const int count = SHPTypeIsPoint(shapeType) ? 1 : 9;
    if (SHPTypeIsMultiPart(shapeType)) v.starts = {0, 3, 5};
    for (int i = 0; i < count; ++i) {
        v.x.push_back(-77.1 + i * 0.1 + 1e-9 / 3);
        v.y.push_back(35.2 - i * 0.3);
        v.z.push_back(1013.25 - i / 7.0);
        v.m.push_back(1.3e9 + i * 3600.5);
    }
    return v;
}

// Z and M are passed for each type, even those that store neither, so a conversion has to go by
// the shape type and not by whether values are there. The four axes must be equally long, since
// the size of x is the vertex count for them all.
SHPObjectPtr recordOf(int shapeType, const Vertices& v) {
    return SHPObjectPtr(SHPCreateObject(shapeType, static_cast<int>(v.starts.size()),
                                        v.starts.data(), static_cast<int>(v.x.size()), v.x.data(),
                                        v.y.data(), v.z.data(), v.m.data()));
}

struct TypeCase {
    int shapeType;
    int geometryType;
    int hasZ;
    int hasM;
};

std::ostream& operator<<(std::ostream& out, const TypeCase& c) {
    return out << "shape type " << c.shapeType;
}

class ShapeRecordRoundTrip : public testing::TestWithParam<TypeCase> {};

// The geometry is checked against the sample and the second record against the first, so an error
// made one way and undone the other way still shows.
TEST_P(ShapeRecordRoundTrip, RecordToGeometryAndBack) {
    const TypeCase c = GetParam();
    const Vertices sample = sampleVertices(c.shapeType);
    SHPObjectPtr record = recordOf(c.shapeType, sample);

    std::unique_ptr<KGeometry> geometry = shapeObjectToGeometry(*record);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->m_type, c.geometryType);
    EXPECT_EQ(geometry->m_hasz, c.hasZ);
    EXPECT_EQ(geometry->m_hasm, c.hasM);
    expectSameVertices(verticesOf(*geometry), asStoredBy(c.shapeType, sample));

    // One bound is checked for each axis, and Z and M just where the type carries them.
    const KGeometryInfo info = geometry->getInfo();
    EXPECT_EQ(info.m_minx, record->xmin);
    EXPECT_EQ(info.m_maxy, record->ymax);
    if (c.hasZ) {
        EXPECT_EQ(info.m_maxz, record->zmax);
    }
    if (c.hasM) {
        EXPECT_EQ(info.m_minm, record->mmin);
    }

    SHPObjectPtr back = geometryToShapeObject(geometry.get(), c.shapeType);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shape_type, c.shapeType);
    EXPECT_EQ(back->vertex_count, record->vertex_count);
    expectSameVertices(verticesOf(*back), verticesOf(*record));
    EXPECT_EQ(back->xmin, record->xmin);
    EXPECT_EQ(back->ymax, record->ymax);
}

// The geometry goes through SHPWriteObject and shapeRecordToGeometry here, so the file's own
// coding of each type is covered as well.
TEST_P(ShapeRecordRoundTrip, ThroughAWrittenFile) {
    const TypeCase c = GetParam();
    ScratchFolder folder;
    const std::string base = folder.path("roundtrip");
    ASSERT_TRUE(SHPCreate(base, c.shapeType));
    SHPInfoPtr shp(SHPOpen(base));
    ASSERT_TRUE(shp);

    // The temporary record lives until the end of this statement, long enough for the conversion
    // that reads it.
    std::unique_ptr<KGeometry> geometry =
        shapeObjectToGeometry(*recordOf(c.shapeType, sampleVertices(c.shapeType)));
    ASSERT_TRUE(geometry);
    SHPObjectPtr record = geometryToShapeObject(geometry.get(), c.shapeType);
    // The -1 appends to an empty file, so this becomes record 0, the one read back below.
    ASSERT_EQ(SHPWriteObject(record.get(), shp.get(), -1), 0);

    // The record is read through the handle that wrote it, with no closing in between.
    std::unique_ptr<KGeometry> read = shapeRecordToGeometry(shp.get(), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_type, c.geometryType);
    EXPECT_EQ(read->m_hasz, c.hasZ);
    EXPECT_EQ(read->m_hasm, c.hasM);
    expectSameVertices(verticesOf(*read), verticesOf(*geometry));
}

// After the shape type come the geometry type and the Z and M flags expected of it. Z types expect
// both flags, M types just M.
INSTANTIATE_TEST_SUITE_P(EveryType, ShapeRecordRoundTrip,
                         testing::Values(TypeCase{SHPT_POINT, KGT_Point, 0, 0},
                                         TypeCase{SHPT_POINTZ, KGT_Point, 1, 1},
                                         TypeCase{SHPT_POINTM, KGT_Point, 0, 1},
                                         TypeCase{SHPT_ARC, KGT_Polyline, 0, 0},
                                         TypeCase{SHPT_ARCZ, KGT_Polyline, 1, 1},
                                         TypeCase{SHPT_ARCM, KGT_Polyline, 0, 1},
                                         TypeCase{SHPT_POLYGON, KGT_Polygon, 0, 0},
                                         TypeCase{SHPT_POLYGONZ, KGT_Polygon, 1, 1},
                                         TypeCase{SHPT_POLYGONM, KGT_Polygon, 0, 1},
                                         TypeCase{SHPT_MULTIPOINT, KGT_MultiPoint, 0, 0},
                                         TypeCase{SHPT_MULTIPOINTZ, KGT_MultiPoint, 1, 1},
                                         TypeCase{SHPT_MULTIPOINTM, KGT_MultiPoint, 0, 1}));

TEST(ShapeRecordConversion, PartsSplitAtTheirStarts) {
    SHPObjectPtr record = recordOf(SHPT_POLYGON, sampleVertices(SHPT_POLYGON));
    std::unique_ptr<KGeometry> geometry = shapeObjectToGeometry(*record);
    auto* polygon = dynamic_cast<KPolygon*>(geometry.get());
    ASSERT_TRUE(polygon);
    ASSERT_EQ(polygon->m_partnum, 3);
    // Each count is the distance to the next start, and the last part runs to the end: 3 - 0, 5 -
    // 3 and 9 - 5.
    EXPECT_EQ(polygon->m_partcount, (std::vector<int>{3, 2, 4}));

    KPolyline line;
    const double x[] = {0, 1, 2, 3, 4}, y[] = {5, 6, 7, 8, 9};
    line.addPart(2, x, y);
    // The second part takes the last three values of each array. Its start in the record is then
    // 2, the length of the first part, and the vertices add up to 5.
    line.addPart(3, x + 2, y + 2);
    SHPObjectPtr lineRecord = geometryToShapeObject(&line, SHPT_ARC);
    ASSERT_TRUE(lineRecord);
    EXPECT_EQ(lineRecord->part_count, 2);
    EXPECT_EQ(lineRecord->part_panstart[1], 2);
    EXPECT_EQ(lineRecord->vertex_count, 5);
}

TEST(ShapeRecordConversion, RecordsWithoutGeometry) {
    SHPObjectPtr null(
        SHPCreateObject(SHPT_NULL, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(shapeObjectToGeometry(*null));

    // Multipatch is a valid shape type with no geometry to match, so even a record with vertices
    // gives none.
    const Vertices sample = sampleVertices(SHPT_MULTIPATCH);
    EXPECT_FALSE(shapeObjectToGeometry(*recordOf(SHPT_MULTIPATCH, sample)));

    // Part starts beyond the vertices, as only a hand-made record can have.
    SHPObjectPtr broken = recordOf(SHPT_ARC, sampleVertices(SHPT_ARC));
    // The last part would start at 12 of 9 vertices and have a length of -3. The conversion must
    // refuse the record instead of reading past the arrays.
    broken->part_panstart[2] = 12;
    EXPECT_FALSE(shapeObjectToGeometry(*broken));
}

// Two outcomes have to stay apart: no geometry gives a null-shape record that can still be
// written, while a geometry that does not fit the shape type gives no record.
TEST(ShapeRecordConversion, GeometriesWithoutRecord) {
    SHPObjectPtr null = geometryToShapeObject(nullptr, SHPT_POLYGON);
    ASSERT_TRUE(null);
    EXPECT_EQ(null->shape_type, SHPT_NULL);
    EXPECT_EQ(null->vertex_count, 0);

    KRect rect(0, 10, 10, 0);
    EXPECT_FALSE(geometryToShapeObject(&rect, SHPT_POLYGON));
}

// A POINTZ record has room for M beside Z, so the point's 3.5 must arrive in arrm, with
// measure_used set to mark it as present.
TEST(ShapeRecordConversion, PointZPassesItsM) {
    KPoint point(1.5, 2.5, 1, 0);
    point.m_z = 7.25;
    point.m_m = 3.5;
    SHPObjectPtr record = geometryToShapeObject(&point, SHPT_POINTZ);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arrz[0], 7.25);
    EXPECT_EQ(record->arrm[0], 3.5);
    EXPECT_EQ(record->measure_used, 1);
}

}  // namespace
