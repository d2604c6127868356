/*
 * Paints highlighted shapes over an already drawn map. The shapes are kept in map coordinates and
 * turned into pixels on each paint with the control's view at that moment, so panning or zooming
 * needs no change to them. The painter gets its own pen and brush back at the end.
 */
#include "identify/map_highlight.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "map/map_control.h"
#include "map/view_transform.h"
#include "symbols/kcp_element.h"

namespace {

// Pixels a point feature's ring reaches around it.
constexpr int kPointRadius = 6;

QPolygonF pixelsOf(const std::vector<QPointF>& part, const KViewTransform& view) {
    QPolygonF pixels;
    pixels.reserve(qsizetype(part.size()));
    for (const QPointF& p : part) {
        const kcp_point pixel = view.mapToScreen(p.x(), p.y());
        pixels << QPointF(pixel.m_x, pixel.m_y);
    }
    return pixels;
}

}  // namespace

void CMapHighlight::paint(QPainter& painter, const KMapControl& control) const {
    if (m_shapes.empty()) return;
    const KViewTransform view = control.getView();
    painter.save();
    QColor fill = colour();
    // 70 of 255 is about 27 percent opaque, so the map shows through the fill.
    fill.setAlpha(70);
    painter.setPen(QPen(colour(), 2));
    for (const CMapShape& shape : m_shapes) {
        switch (shape.kind) {
            case CMapShape::Points:
                painter.setBrush(fill);
                // The first part is taken without a check: a Points shape must hold at least one
                // part, as the shapes made by CLayerToMap::shapeOf do.
                for (const QPointF& pixel : pixelsOf(shape.parts.front(), view)) {
                    painter.drawEllipse(pixel, kPointRadius, kPointRadius);
                }
                break;
            case CMapShape::Lines:
                painter.setBrush(Qt::NoBrush);
                for (const auto& part : shape.parts) painter.drawPolyline(pixelsOf(part, view));
                break;
            case CMapShape::Polygon: {
                // Rings filled even-odd, so holes stay open.
                QPainterPath path;
                path.setFillRule(Qt::OddEvenFill);
                for (const auto& part : shape.parts) path.addPolygon(pixelsOf(part, view));
                painter.setBrush(fill);
                painter.drawPath(path);
                break;
            }
        }
    }
    painter.restore();
}
