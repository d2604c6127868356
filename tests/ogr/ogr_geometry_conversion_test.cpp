// OGR geometries become engine geometries by kind; everything carries Z.

#include "data/ogr/ogr_geometry_conversion.h"

#include <gtest/gtest.h>

#include "geometry/geometry.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "ogr_test_support.h"

namespace {

// One row of the table: the text to parse, the engine kind expected and the vertices expected, in
// the shape partsOf gives them.
struct ConversionCase {
    const char* wkt;
    // 0: no geometry.
    int type;
    std::vector<Part> parts;
};

// Brings the engine geometries to one comparable form, a list of parts with x, y and z for each
// vertex. The casts are unchecked and follow m_type; whatever is neither a point nor a multipoint
// is read as a KPolyline, polygons included.
std::vector<Part> partsOf(const KGeometry& geometry) {
    std::vector<Part> parts;
    if (geometry.m_type == KGT_Point) {
        const auto& point = static_cast<const KPoint&>(geometry);
        parts.push_back({{point.m_x, point.m_y, point.m_z}});
    } else if (geometry.m_type == KGT_MultiPoint) {
        const auto& points = static_cast<const KMultiPoint&>(geometry);
        // Each point becomes a part of its own, so two points give two parts of one vertex, where
        // a line of two vertices gives one part of two.
        for (int i = 0; i < points.m_count; ++i) {
            parts.push_back({{points.m_x[i], points.m_y[i], points.m_z[i]}});
        }
    } else {
        const auto& line = static_cast<const KPolyline&>(geometry);
        // m_partcount[p] is the number of vertices in part p and bounds the three coordinate
        // arrays of that part.
        for (int p = 0; p < line.m_partnum; ++p) {
            Part part;
            for (int i = 0; i < line.m_partcount[p]; ++i) {
                part.push_back({line.m_partx[p][i], line.m_party[p][i], line.m_partz[p][i]});
            }
            parts.push_back(part);
        }
    }
    return parts;
}

// Rings repeat their first vertex at the end, so a square has five. The expected parts keep that
// closing vertex.
const Part kSquare{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
const Part kHole{{2, 2, 0}, {3, 2, 0}, {3, 3, 0}, {2, 2, 0}};

// Emptiness differs by kind: an empty point gives no geometry, an empty line gives a polyline with
// one part without vertices, and an empty polygon gives a polygon without parts. A measure is
// dropped, so POINT M (1 2 7) has z 0, not 7. Multipolygons become one flat list of rings, and
// collections and curves give nothing.
const ConversionCase kCases[] = {
    {"POINT (1 2)", KGT_Point, {{{1, 2, 0}}}},
    {"POINT Z (1 2 3)", KGT_Point, {{{1, 2, 3}}}},
    {"POINT M (1 2 7)", KGT_Point, {{{1, 2, 0}}}},
    {"POINT EMPTY", 0, {}},
    {"LINESTRING (0 0,1 1,2 0)", KGT_Polyline, {{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}}},
    {"LINESTRING Z (0 0 1,1 1 5)", KGT_Polyline, {{{0, 0, 1}, {1, 1, 5}}}},
    {"LINESTRING EMPTY", KGT_Polyline, {{}}},
    // A hole is kept as a part after its exterior ring.
    {"POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,3 2,3 3,2 2))", KGT_Polygon, {kSquare, kHole}},
    {"POLYGON Z ((0 0 4,1 0 4,1 1 6,0 0 4))",
     KGT_Polygon,
     {{{0, 0, 4}, {1, 0, 4}, {1, 1, 6}, {0, 0, 4}}}},
    {"POLYGON EMPTY", KGT_Polygon, {}},
    {"MULTIPOINT (1 2,3 4)", KGT_MultiPoint, {{{1, 2, 0}}, {{3, 4, 0}}}},
    {"MULTIPOINT Z (1 2 5,3 4 6)", KGT_MultiPoint, {{{1, 2, 5}}, {{3, 4, 6}}}},
    {"MULTILINESTRING ((0 0,1 1),(2 2,3 3,4 4))",
     KGT_Polyline,
     {{{0, 0, 0}, {1, 1, 0}}, {{2, 2, 0}, {3, 3, 0}, {4, 4, 0}}}},
    {"MULTIPOLYGON (((0 0,10 0,10 10,0 10,0 0),(2 2,3 2,3 3,2 2)),((20 20,21 20,21 21,20 20)))",
     KGT_Polygon,
     {kSquare, kHole, {{20, 20, 0}, {21, 20, 0}, {21, 21, 0}, {20, 20, 0}}}},
    {"MULTIPOLYGON Z (((0 0 1,1 0 2,1 1 3,0 0 1)))",
     KGT_Polygon,
     {{{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 0, 1}}}},
    {"GEOMETRYCOLLECTION (POINT (1 2),LINESTRING (0 0,1 1))", 0, {}},
    {"CIRCULARSTRING (0 0,1 1,2 0)", 0, {}},
    {"CURVEPOLYGON ((0 0,1 0,1 1,0 0))", 0, {}},
};

TEST(OGRGeometryConversion, EachKindConverts) {
    for (const ConversionCase& entry : kCases) {
        SCOPED_TRACE(entry.wkt);
        // OGR moves the pointer it is given past the text it has parsed, so it gets a local copy
        // and the table entry keeps pointing at the start.
        char* text = const_cast<char*>(entry.wkt);
        OGRGeometryH source = nullptr;
        ASSERT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &source), OGRERR_NONE);
        std::unique_ptr<KGeometry> geometry = convertOGRGeometry(source);
        // The source is destroyed before anything is checked, so the result can't lean on OGR's
        // memory. It also frees the source for the cases that continue early.
        OGR_G_DestroyGeometry(source);
        if (entry.type == 0) {
            EXPECT_EQ(geometry, nullptr);
            continue;
        }
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->m_type, entry.type);
        // Z is present even for flat input, where it is 0, and M is absent even for POINT M.
        EXPECT_EQ(geometry->m_hasz, 1);
        EXPECT_EQ(geometry->m_hasm, 0);
        EXPECT_EQ(partsOf(*geometry), entry.parts);
    }
}

TEST(OGRGeometryConversion, EnvelopeCoversTheZValues) {
    // The middle vertex holds the largest x, y and z and the last vertex holds no extreme, so an
    // envelope taken from the two ends alone would give 2, 1 and 3 as its maxima.
    char* text = const_cast<char*>("LINESTRING Z (0 0 1,4 2 5,2 1 3)");
    OGRGeometryH source = nullptr;
    ASSERT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &source), OGRERR_NONE);
    std::unique_ptr<KGeometry> geometry = convertOGRGeometry(source);
    OGR_G_DestroyGeometry(source);
    ASSERT_NE(geometry, nullptr);
    const KGeometryInfo info = geometry->getInfo();
    EXPECT_EQ(info.m_minx, 0);
    EXPECT_EQ(info.m_maxx, 4);
    EXPECT_EQ(info.m_miny, 0);
    EXPECT_EQ(info.m_maxy, 2);
    EXPECT_EQ(info.m_minz, 1);
    EXPECT_EQ(info.m_maxz, 5);

    // The first parse moved text, so it must be set again before the second.
    text = const_cast<char*>("POINT Z (1 2 -3)");
    ASSERT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &source), OGRERR_NONE);
    geometry = convertOGRGeometry(source);
    OGR_G_DestroyGeometry(source);
    ASSERT_NE(geometry, nullptr);
    // With a single negative z both limits are -3; an envelope that started from 0 would report 0
    // as its maximum.
    EXPECT_EQ(geometry->getInfo().m_minz, -3);
    EXPECT_EQ(geometry->getInfo().m_maxz, -3);
}

TEST(OGRGeometryConversion, NoGeometryGivesNone) {
    EXPECT_EQ(convertOGRGeometry(nullptr), nullptr);
}

}  // namespace
