/*
 * Builds engine geometries from OGR ones by copying vertices out through OGR's C calls.
 * convertOGRGeometry picks a converter by flattened type; each reads its points, lines or rings
 * with readVertices, and the line and polygon converters append them as parts through addPart and
 * addRings. A part the target refuses travels back as false and makes the whole geometry none, so
 * no partly filled line or polygon is returned.
 */
#include "data/ogr/ogr_geometry_conversion.h"

#include <vector>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"

namespace {

constexpr int kNoM = 0;
constexpr int kWithZ = 1;

// Parallel arrays: index i in all three is one vertex, so they must grow together.
struct Vertices {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> z;
};

// The vertices of a point, line string or ring; none for a null or empty
// one (OGR counts one point in an empty point).
Vertices readVertices(OGRGeometryH curve) {
    Vertices vertices;
    const int count = curve && !OGR_G_IsEmpty(curve) ? OGR_G_GetPointCount(curve) : 0;
    for (int i = 0; i < count; ++i) {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        // For a flat geometry OGR gives z as 0, so z has an entry for every vertex and can be
        // loaded without asking for the dimension.
        OGR_G_GetPoint(curve, i, &x, &y, &z);
        vertices.x.push_back(x);
        vertices.y.push_back(y);
        vertices.z.push_back(z);
    }
    return vertices;
}

// Appends the curve's vertices as a new part (a ring of a polygon).
bool addPart(KPolyline& target, OGRGeometryH curve) {
    const Vertices vertices = readVertices(curve);
    // Read before addPart, the part count is the index the new part gets: with two parts present
    // it is 2, and setZ below fills part 2.
    const int part = target.m_partnum;
    const int count = static_cast<int>(vertices.x.size());
    if (!target.addPart(count, vertices.x.data(), vertices.y.data())) return false;
    for (int i = 0; i < count; ++i) target.setZ(part, i, vertices.z[i]);
    return true;
}

// Appends every ring of an OGR polygon, its exterior and its holes, as
// parts: the engine's polygons are filled and tested by the even-odd rule,
// as a shapefile's are, so a hole stays a hole.
bool addRings(KPolyline& target, OGRGeometryH polygon) {
    for (int i = 0; i < OGR_G_GetGeometryCount(polygon); ++i) {
        if (!addPart(target, OGR_G_GetGeometryRef(polygon, i))) return false;
    }
    return true;
}

std::unique_ptr<KGeometry> convertPoint(OGRGeometryH geometry) {
    const Vertices vertices = readVertices(geometry);
    if (vertices.x.empty()) return nullptr;
    // The flags go in the order Z, M here, but M, Z for the polyline, polygon and multi point.
    auto point = std::make_unique<KPoint>(vertices.x[0], vertices.y[0], kWithZ, kNoM);
    point->m_z = vertices.z[0];
    // With a single vertex the Z range is that one value.
    point->m_minz = point->m_maxz = point->m_z;
    return point;
}

std::unique_ptr<KGeometry> convertLineString(OGRGeometryH geometry) {
    auto line = std::make_unique<KPolyline>(kNoM, kWithZ);
    if (!addPart(*line, geometry)) return nullptr;
    return line;
}

std::unique_ptr<KGeometry> convertPolygon(OGRGeometryH geometry) {
    auto polygon = std::make_unique<KPolygon>(kNoM, kWithZ);
    if (!addRings(*polygon, geometry)) return nullptr;
    return polygon;
}

std::unique_ptr<KGeometry> convertMultiPoint(OGRGeometryH geometry) {
    Vertices points;
    for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
        const Vertices member = readVertices(OGR_G_GetGeometryRef(geometry, i));
        // An empty member is skipped, so indexes close up: of three members with the second empty,
        // the third becomes point 1. If all are empty, the result is a multi point of 0 points,
        // not none.
        if (member.x.empty()) continue;
        points.x.push_back(member.x[0]);
        points.y.push_back(member.y[0]);
        points.z.push_back(member.z[0]);
    }
    const int count = static_cast<int>(points.x.size());
    auto multiPoint =
        std::make_unique<KMultiPoint>(points.x.data(), points.y.data(), count, kNoM, kWithZ);
    for (int i = 0; i < count; ++i) multiPoint->setZ(i, points.z[i]);
    return multiPoint;
}

std::unique_ptr<KGeometry> convertMultiLineString(OGRGeometryH geometry) {
    auto line = std::make_unique<KPolyline>(kNoM, kWithZ);
    for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
        if (!addPart(*line, OGR_G_GetGeometryRef(geometry, i))) return nullptr;
    }
    return line;
}

std::unique_ptr<KGeometry> convertMultiPolygon(OGRGeometryH geometry) {
    auto polygon = std::make_unique<KPolygon>(kNoM, kWithZ);
    // The rings of all members go into one list of parts: members with 2 and 1 rings give parts 0
    // to 2, and the grouping by member is not kept.
    for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
        if (!addRings(*polygon, OGR_G_GetGeometryRef(geometry, i))) return nullptr;
    }
    return polygon;
}

}  // namespace

std::unique_ptr<KGeometry> convertOGRGeometry(OGRGeometryH geometry) {
    if (!geometry) return nullptr;
    switch (OGR_GT_Flatten(OGR_G_GetGeometryType(geometry))) {
        case wkbPoint:
            return convertPoint(geometry);
        case wkbLineString:
            return convertLineString(geometry);
        case wkbPolygon:
            return convertPolygon(geometry);
        case wkbMultiPoint:
            return convertMultiPoint(geometry);
        case wkbMultiLineString:
            return convertMultiLineString(geometry);
        case wkbMultiPolygon:
            return convertMultiPolygon(geometry);
        default:
            return nullptr;
    }
}
