// Dodging: a label is drawn only when none of its boxes touches a box of a
// label already drawn in this redraw. Turned labels are compared as turned
// boxes (four-point polygons).

#include <cmath>
#include <new>

#include "geometry/polygon.h"
#include "geometry/spatial_predicates.h"
#include "kcp/kcp_buffer.h"
#include "map/label_record.h"
#include "map/paint_env.h"
#include "symbols/surface.h"

namespace {

constexpr double kPi = 3.14159265;

using Corners = std::array<KVertex, 4>;

// Upright boxes collide when they overlap or touch.
bool uprightBoxesCollide(const kcp_rect& p, const kcp_rect& b) {
    return p.m_right >= b.m_left && b.m_right >= p.m_left && p.m_bottom >= b.m_top &&
           b.m_bottom >= p.m_top;
}

void addCorners(KPolygon& polygon, const Corners& corners) {
    double x[4];
    double y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = corners[i].x;
        y[i] = corners[i].y;
    }
    polygon.addPart(4, x, y);
}

bool turnedBoxesCollide(const kcp_rect& p, int pAngle, const kcp_rect& b, int bAngle) {
    const Corners pCorners = KPaintEnv::getRotatedBox(pAngle, p);
    const Corners bCorners = KPaintEnv::getRotatedBox(bAngle, b);
    // Boxes far apart are common; their envelopes settle it without
    // building polygons.
    const KBox pBox = pointsEnvelope(4, pCorners.data());
    const KBox bBox = pointsEnvelope(4, bCorners.data());
    if (!boxesOverlap(pBox, bBox)) return false;
    KPolygon pPolygon;
    KPolygon bPolygon;
    addCorners(pPolygon, pCorners);
    addCorners(bPolygon, bCorners);
    return intersects(&pPolygon, &bPolygon) != 0;
}

bool boxesCollide(const kcp_rect& p, int pAngle, const kcp_rect& b, int bAngle) {
    if (pAngle != 0 || bAngle != 0) return turnedBoxesCollide(p, pAngle, b, bAngle);
    return uprightBoxesCollide(p, b);
}

}  // namespace

int KPaintEnv::checkLabel(const KLabelRecord& record, const kcp_paint* paint) {
    const int n = record.count;
    if (n <= 0) return 0;
    if (!KCPGrowBuffer(m_labelboxes, m_labelcount + n) ||
        !KCPGrowBuffer(m_labelangles, m_labelcount + n))
        return 0;
    // The new boxes go after the placed ones without being counted yet: the
    // box a piece's text covers as drawText draws it from (x, y).
    for (int i = 0; i < n; ++i) {
        const KLabelPiece& piece = record.pieces[i];
        const KPixelSize size = measureText(paint, piece.text.c_str());
        kcp_rect& box = m_labelboxes[m_labelcount + i];
        box.m_left = piece.x;
        box.m_top = piece.y;
        box.m_right = piece.x + size.width;
        box.m_bottom = piece.y + size.height;
        m_labelangles[m_labelcount + i] = piece.angle;
    }
    for (int i = m_labelcount; i < m_labelcount + n; ++i) {
        for (int p = 0; p < m_labelcount; ++p) {
            if (boxesCollide(m_labelboxes[p], m_labelangles[p], m_labelboxes[i], m_labelangles[i]))
                return 0;
        }
    }
    m_labelcount += n;
    return 1;
}

std::array<KVertex, 4> KPaintEnv::getRotatedBox(int angle, const kcp_rect& box) {
    const double phi = (360 - angle) / 180.0 * kPi;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double l = box.m_left;
    const double t = box.m_top;
    const double w = box.m_right - box.m_left;
    const double h = box.m_bottom - box.m_top;
    return {KVertex{l, t}, KVertex{l - s * h, t + c * h},
            KVertex{l + c * w - s * h, t + s * w + c * h}, KVertex{l + c * w, t + s * w}};
}
