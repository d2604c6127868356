#include "geometry/clip_side.h"

#include "geometry/geometry_tolerance.h"

KClipSide::KClipSide(double value, bool isx, bool keepGreater, KClipStage* next)
    : m_value(value), m_isx(isx), m_keepgreater(keepGreater), m_next(next) {}

void KClipSide::addPoint(double x, double y) {
    const bool inside = isInside(x, y);
    if (m_first) {
        // The first point is only passed on when close() brings the ring
        // back to it; that is why every stage rotates the ring by one.
        m_first = false;
        m_firstx = x;
        m_firsty = y;
    } else if (inside) {
        if (!m_previnside) passCrossing(x, y);
        m_next->addPoint(x, y);
    } else if (m_previnside) {
        passCrossing(x, y);
    }
    m_prevx = x;
    m_prevy = y;
    m_previnside = inside;
}

void KClipSide::close() {
    // A ring without points has no closing edge.
    if (!m_first) addPoint(m_firstx, m_firsty);
    m_next->close();
}

// A point on the boundary is inside a greater-side stage and outside a
// lesser-side one; NaN is outside both.
bool KClipSide::isInside(double x, double y) const {
    const double coordinate = m_isx ? x : y;
    if (m_keepgreater) return geomAtLeast(coordinate, m_value);
    return geomLess(coordinate, m_value);
}

// Passes on where the edge from the previous point to (x, y) meets the
// boundary. The two ends lie on different sides, judged by this stage's
// coordinate alone, so the divisor is never zero.
void KClipSide::passCrossing(double x, double y) {
    if (m_isx) {
        m_next->addPoint(m_value, m_prevy + (y - m_prevy) / (x - m_prevx) * (m_value - m_prevx));
    } else {
        m_next->addPoint(m_prevx + (x - m_prevx) / (y - m_prevy) * (m_value - m_prevy), m_value);
    }
}
