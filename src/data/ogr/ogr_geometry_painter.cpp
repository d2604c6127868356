/*
 * Draws an OGR geometry by walking down to its points, lines and polygons and handing their
 * vertices to a KFeatureDrawing. paintGeometry chooses by type and calls itself for the members of
 * a multi geometry or collection. readPart loads one part into the shared arrays m_x and m_y,
 * which the next call overwrites, so a point or line is drawn straight from them while a polygon
 * copies each ring first.
 */
#include "data/ogr/ogr_geometry_painter.h"

#include <new>

#include "map/feature_drawing.h"

void KOGRGeometryPainter::paint(KPaintEnv& env, KFeatureLayer* layer,
                                const KCoordinateReferenceSystem* mapCrs, const kcp_paint* paint,
                                const char* text, OGRGeometryH geometry) {
    if (!geometry || !KFeatureDrawing::canDraw(&env)) return;
    // Target holds a reference to env and bare pointers, so it must not outlast this call.
    paintGeometry(Target{env, layer, mapCrs, paint, text}, geometry);
}

void KOGRGeometryPainter::paintGeometry(const Target& target, OGRGeometryH geometry) {
    switch (OGR_GT_Flatten(OGR_G_GetGeometryType(geometry))) {
        case wkbPoint:
            paintPart(target, geometry, Kind::kPoint);
            break;
        case wkbLineString:
            paintPart(target, geometry, Kind::kLine);
            break;
        case wkbPolygon:
            paintPolygon(target, geometry);
            break;
        case wkbMultiPoint:
        case wkbMultiLineString:
        case wkbMultiPolygon:
        case wkbGeometryCollection:
            for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
                paintGeometry(target, OGR_G_GetGeometryRef(geometry, i));
            }
            break;
        default:
            break;
    }
}

// The vertices of a part, in m_x and m_y; their count, 0 for none.
int KOGRGeometryPainter::readPart(OGRGeometryH part) {
    // OGR counts one point in an empty point.
    if (!part || OGR_G_IsEmpty(part)) return 0;
    const int count = OGR_G_GetPointCount(part);
    if (count < 1) return 0;
    // The arrays never shrink, so their size is not the vertex count: a ring of 4 after a line of
    // 100 leaves 96 old entries behind it. Callers must go by the returned count.
    if (m_x.size() < static_cast<std::size_t>(count)) {
        try {
            m_x.resize(count);
            m_y.resize(count);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    // A stride of one double packs the values without gaps; the null pointer leaves z out.
    OGR_G_GetPoints(part, m_x.data(), sizeof(double), m_y.data(), sizeof(double), nullptr, 0);
    return count;
}

// Every ring of the polygon, filled together by the even-odd rule as a
// shapefile's polygon is: its holes stay open.
// The drawing keeps pointers to the vertices until it draws, so every ring
// gets arrays of its own.
void KOGRGeometryPainter::paintPolygon(const Target& target, OGRGeometryH polygon) {
    const int ringCount = OGR_G_GetGeometryCount(polygon);
    std::vector<std::vector<double>> xs;
    std::vector<std::vector<double>> ys;
    // All rings are gathered before the drawing is made, so running out of memory here draws
    // nothing rather than a polygon lacking some rings.
    try {
        xs.reserve(ringCount);
        ys.reserve(ringCount);
        for (int i = 0; i < ringCount; ++i) {
            const int count = readPart(OGR_G_GetGeometryRef(polygon, i));
            // An empty ring adds to neither list, which keeps xs and ys matched by index.
            if (count < 1) continue;
            xs.emplace_back(m_x.begin(), m_x.begin() + count);
            ys.emplace_back(m_y.begin(), m_y.begin() + count);
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    if (xs.empty()) return;
    KFeatureDrawing drawing(target.env, target.layer, target.mapCrs, target.paint, target.text);
    for (std::size_t i = 0; i < xs.size(); ++i)
        drawing.addPart(xs[i].data(), ys[i].data(), static_cast<int>(xs[i].size()));
    drawing.drawPolygon();
}

void KOGRGeometryPainter::paintPart(const Target& target, OGRGeometryH part, Kind kind) {
    const int count = readPart(part);
    if (count < 1) return;
    KFeatureDrawing drawing(target.env, target.layer, target.mapCrs, target.paint, target.text);
    // The shared arrays can be passed without a copy because the drawing ends with this function,
    // before another readPart can change them.
    drawing.addPart(m_x.data(), m_y.data(), count);
    switch (kind) {
        case Kind::kPoint:
            drawing.drawPoints();
            break;
        case Kind::kLine:
            drawing.drawLines();
            break;
        case Kind::kRing:
            drawing.drawPolygon();
            break;
    }
}
