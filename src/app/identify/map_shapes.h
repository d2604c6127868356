#pragma once
// Features shown over the map (found by the identify tool, selected in the
// attribute table) as outlines in map coordinates.
//
// A data set's vertices are converted to the map's coordinate system the
// same way its layer draws them (KDrawingTargetCRS), so a highlight lies
// exactly on the drawn feature.

#include <QPointF>
#include <optional>
#include <vector>

#include "geometry/rect.h"

class KCoordinateReferenceSystem;
class KGeometry;
class KMap;

struct CMapShape {
    enum Kind { Points, Lines, Polygon };
    Kind kind = Points;
    // Points: one part holding every point; lines and polygons: their parts.
    std::vector<std::vector<QPointF>> parts;
};

// Converts points between a data set's coordinate system and the map's.
class CLayerToMap {
public:
    CLayerToMap(const KCoordinateReferenceSystem* dataCrs, const KMap* map);

    QPointF toMap(double x, double y) const;
    QPointF toData(double x, double y) const;
    // The shape of a geometry in map coordinates; none for a missing or
    // empty geometry.
    std::optional<CMapShape> shapeOf(const KGeometry* geometry) const;

private:
    const KCoordinateReferenceSystem* m_data = nullptr;
    const KCoordinateReferenceSystem* m_target = nullptr;
};

// The box of the shapes' vertices; the empty rectangle when there are none.
KRect ShapesExtent(const std::vector<CMapShape>& shapes);
// Vertices of all the shapes together.
std::size_t ShapesVertexCount(const std::vector<CMapShape>& shapes);
