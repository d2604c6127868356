/*
 * Keeps the corners exactly as given, without putting them in order, and copies them into the
 * inherited envelope only when getInfo is called.
 */
#include "geometry/rect.h"

KRect::KRect() : KRect(0.0, -1.0, -1.0, 0.0) {}

KRect::KRect(double left, double top, double right, double bottom)
    : KGeometry("KRect", KGT_Rect), m_left(left), m_bottom(bottom), m_right(right), m_top(top) {}

// Only the corners are taken over; the envelope fields follow at the next getInfo.
KRect::KRect(const KRect& other)
    : KRect(other.m_left, other.m_top, other.m_right, other.m_bottom) {}

KRect& KRect::operator=(const KRect& other) {
    setRect(other.m_left, other.m_top, other.m_right, other.m_bottom);
    return *this;
}

void KRect::setRect(double left, double top, double right, double bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

KGeometryInfo KRect::getInfo() const {
    // Refreshed on each call, because the public corner fields can change without setRect.
    m_minx = m_left;
    m_miny = m_bottom;
    m_maxx = m_right;
    m_maxy = m_top;
    return KGeometry::getInfo();
}

KRect* KRect::clone() const {
    return new KRect(*this);
}
