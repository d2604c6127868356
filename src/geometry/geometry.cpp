/*
 * Hands out the stored envelope without recomputing it, and resets it to empty.
 */
#include "geometry/geometry.h"

KGeometryInfo KGeometry::getInfo() const {
    // The values are positional and must follow the field order of KGeometryInfo, all minima
    // before the maxima.
    return KGeometryInfo{m_type, m_hasm, m_hasz, m_minx, m_miny, m_minz,
                         m_minm, m_maxx, m_maxy, m_maxz, m_maxm};
}

void KGeometry::clearEnvelope() const {
    m_minx = m_miny = m_minz = m_minm = 0.0;
    m_maxx = m_maxy = m_maxz = m_maxm = -1.0;
}
