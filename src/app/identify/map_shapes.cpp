/*
 * Turns geometries into shapes in map coordinates and measures lists of such shapes. CLayerToMap
 * settles the target coordinate system once, when it is built, and its point conversions and
 * shapeOf all go by that choice. The two free functions work on finished shapes and need no
 * coordinate system.
 */
#include "identify/map_shapes.h"

#include <algorithm>
#include <cmath>

#include "crs/transform_point.h"
#include "geometry/geometry.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "map/layer_paint_pass.h"
#include "map/map.h"

// When KDrawingTargetCRS gives null, m_target stays null and both directions hand points back
// unchanged. Only pointers are kept, so the coordinate systems must outlive the converter.
CLayerToMap::CLayerToMap(const KCoordinateReferenceSystem* dataCrs, const KMap* map)
    : m_data(dataCrs), m_target(KDrawingTargetCRS(dataCrs, map ? map->getCRS() : nullptr)) {}

QPointF CLayerToMap::toMap(double x, double y) const {
    if (m_target) transformPoint(x, y, m_data, m_target, x, y);
    return QPointF(x, y);
}

QPointF CLayerToMap::toData(double x, double y) const {
    if (m_target) transformPoint(x, y, m_target, m_data, x, y);
    return QPointF(x, y);
}

// The casts pick the case; a geometry of a type not handled here leaves the parts empty and ends
// as no shape.
std::optional<CMapShape> CLayerToMap::shapeOf(const KGeometry* geometry) const {
    if (!geometry) return std::nullopt;
    CMapShape shape;
    if (const auto* point = dynamic_cast<const KPoint*>(geometry)) {
        shape.parts.push_back({toMap(point->m_x, point->m_y)});
    } else if (const auto* points = dynamic_cast<const KMultiPoint*>(geometry)) {
        std::vector<QPointF> part;
        // The least of m_count and the two array lengths counts: m_count 5 with 4 x and 3 y values
        // gives 3 points.
        const int count = std::min<int>(points->m_count, int(points->m_x.size()));
        for (int i = 0; i < count && i < int(points->m_y.size()); ++i) {
            part.push_back(toMap(points->m_x[std::size_t(i)], points->m_y[std::size_t(i)]));
        }
        shape.parts.push_back(std::move(part));
    } else if (const auto* lines = dynamic_cast<const KPolyline*>(geometry)) {
        // Polygons and lines share the KPolyline class, so only m_type tells them apart.
        shape.kind = geometry->m_type == KGT_Polygon ? CMapShape::Polygon : CMapShape::Lines;
        for (std::size_t p = 0; p < lines->m_partx.size() && p < lines->m_party.size(); ++p) {
            const auto& xs = lines->m_partx[p];
            const auto& ys = lines->m_party[p];
            std::vector<QPointF> part;
            for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
                part.push_back(toMap(xs[i], ys[i]));
            }
            if (!part.empty()) shape.parts.push_back(std::move(part));
        }
    } else if (const auto* rect = dynamic_cast<const KRect*>(geometry)) {
        shape.kind = CMapShape::Polygon;
        // Each corner is converted by itself, since a rectangle need not stay one in the map's
        // system.
        shape.parts.push_back({toMap(rect->m_left, rect->m_top), toMap(rect->m_right, rect->m_top),
                               toMap(rect->m_right, rect->m_bottom),
                               toMap(rect->m_left, rect->m_bottom)});
    }
    // A multipoint without points still has one part, an empty one, hence the second test.
    if (shape.parts.empty() || shape.parts.front().empty()) return std::nullopt;
    return shape;
}

KRect ShapesExtent(const std::vector<CMapShape>& shapes) {
    // The box starts inside out, so the first finite vertex sets all four sides; if minx still
    // exceeds maxx at the end, there was none.
    double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
    for (const CMapShape& shape : shapes) {
        for (const auto& part : shape.parts) {
            for (const QPointF& p : part) {
                if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
                minx = std::min(minx, p.x());
                maxx = std::max(maxx, p.x());
                miny = std::min(miny, p.y());
                maxy = std::max(maxy, p.y());
            }
        }
    }
    if (minx > maxx) return KRect();
    // The larger y goes before the smaller: vertices (1, 2) and (5, 8) give KRect(1, 8, 5, 2).
    return KRect(minx, maxy, maxx, miny);
}

std::size_t ShapesVertexCount(const std::vector<CMapShape>& shapes) {
    std::size_t count = 0;
    for (const CMapShape& shape : shapes) {
        for (const auto& part : shape.parts) count += part.size();
    }
    return count;
}
