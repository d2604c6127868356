#include "data/ogr/ogr_geometry_painter.h"

#include <new>

#include "map/feature_drawing.h"

void KOGRGeometryPainter::paint(KPaintEnv& env, KFeatureLayer* layer,
                                const KCoordinateReferenceSystem* mapCrs, const kcp_paint* paint,
                                const char* text, OGRGeometryH geometry) {
    if (!geometry || !KFeatureDrawing::canDraw(&env)) return;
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
            if (OGR_G_GetGeometryCount(geometry) > 0) {
                paintPart(target, OGR_G_GetGeometryRef(geometry, 0), Kind::kRing);
            }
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

void KOGRGeometryPainter::paintPart(const Target& target, OGRGeometryH part, Kind kind) {
    // OGR counts one point in an empty point.
    if (!part || OGR_G_IsEmpty(part)) return;
    const int count = OGR_G_GetPointCount(part);
    if (count < 1) return;
    if (m_x.size() < static_cast<std::size_t>(count)) {
        try {
            m_x.resize(count);
            m_y.resize(count);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    OGR_G_GetPoints(part, m_x.data(), sizeof(double), m_y.data(), sizeof(double), nullptr, 0);

    KFeatureDrawing drawing(target.env, target.layer, target.mapCrs, target.paint, target.text);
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
