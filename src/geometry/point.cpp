/*
 * Builds a point whose x and y limits are the point itself, and clones it with its Z and M.
 */
#include "geometry/point.h"

KPoint::KPoint(double x, double y) : KPoint(x, y, 0, 0) {}

KPoint::KPoint(double x, double y, int hasZ, int hasM)
    : KGeometry("KPoint", KGT_Point), m_x(x), m_y(y) {
    m_hasz = hasZ;
    m_hasm = hasM;
    m_minx = m_maxx = x;
    m_miny = m_maxy = y;
}

KPoint* KPoint::clone() const {
    KPoint* copy = new KPoint(m_x, m_y, m_hasz, m_hasm);
    copy->m_z = m_z;
    copy->m_m = m_m;
    // The constructor sets only the x and y limits.
    copy->m_minz = copy->m_maxz = m_z;
    copy->m_minm = copy->m_maxm = m_m;
    return copy;
}
