#pragma once
// CMapHighlight: features drawn over the map image in a highlight colour,
// without redrawing the map: the view paints them after copying the map's
// pixels, converting their map coordinates with the current view.

#include <QColor>
#include <vector>

#include "identify/map_shapes.h"

class KMapControl;
class QPainter;

class CMapHighlight {
public:
    void setShapes(std::vector<CMapShape> shapes) { m_shapes = std::move(shapes); }
    void clear() { m_shapes.clear(); }
    bool isEmpty() const { return m_shapes.empty(); }
    const std::vector<CMapShape>& shapes() const { return m_shapes; }

    // Draws the shapes at their pixels in the control's current view.
    void paint(QPainter& painter, const KMapControl& control) const;

    // The outline colour (the fill is the same, mostly transparent).
    static QColor colour() { return QColor(0, 255, 255); }

private:
    std::vector<CMapShape> m_shapes;
};
