#pragma once
// KOGRGeometryPainter: draws OGR geometries as they are, without making
// engine geometries of them first: points as point symbols, line strings as
// lines, polygons by their exterior ring (filled and outlined), and multi
// geometries and collections member by member, collections recursively.
// Curves and other kinds draw nothing. Vertices are converted to the map's
// system and turned by the view rotation on their way (map/
// feature_drawing.h).
//
// The vertex arrays are kept and only grow, so a redraw allocates nothing
// once the largest part has been seen.

#include <ogr_api.h>

#include <vector>

class KCoordinateReferenceSystem;
class KFeatureLayer;
class KPaintEnv;
class kcp_paint;

class KOGRGeometryPainter {
public:
    // text (none: no label) labels every part drawn; mapCrs, when given, is
    // the system the vertices are converted to.
    void paint(KPaintEnv& env, KFeatureLayer* layer, const KCoordinateReferenceSystem* mapCrs,
               const kcp_paint* paint, const char* text, OGRGeometryH geometry);

private:
    enum class Kind { kPoint, kLine, kRing };

    struct Target {
        KPaintEnv& env;
        KFeatureLayer* layer;
        const KCoordinateReferenceSystem* mapCrs;
        const kcp_paint* paint;
        const char* text;
    };

    void paintGeometry(const Target& target, OGRGeometryH geometry);
    // Draws one point, line string or ring.
    void paintPart(const Target& target, OGRGeometryH part, Kind kind);
    // Draws a polygon with all its rings.
    void paintPolygon(const Target& target, OGRGeometryH polygon);
    int readPart(OGRGeometryH part);

    std::vector<double> m_x;
    std::vector<double> m_y;
};
