/*
 * Keeps the points in parallel arrays and the inherited envelope in step with them. Appending and
 * setting values pass each change on to the base class's widen and update helpers, while the array
 * constructor only marks the envelope dirty and leaves the work for later. Z and M values are
 * stored only when their flags are set.
 */
#include "geometry/multi_point.h"

#include <new>

KMultiPoint::KMultiPoint() : KMultiPoint(0, 0) {}

KMultiPoint::KMultiPoint(int hasM, int hasZ)
    : KGeometryMathEnvelope("KMultiPoint", KGT_MultiPoint, hasM, hasZ) {}

KMultiPoint::KMultiPoint(const double* x, const double* y, int n, int hasM, int hasZ)
    : KMultiPoint(hasM, hasZ) {
    if (n > 0 && x && y) {
        m_x.assign(x, x + n);
        m_y.assign(y, y + n);
        m_count = n;
    }
    // Sized from m_count, so this has to follow the block above; a null array or n of 0 leaves it
    // empty.
    if (m_hasm) m_m.assign(m_count, 0.0);
    if (m_hasz) m_z.assign(m_count, 0.0);
    m_dirty = 1;
}

int KMultiPoint::appendPoint(double x, double y) {
    return appendPoints(1, &x, &y);
}

int KMultiPoint::appendPoints(int n, const double* x, const double* y) {
    if (n < 0 || (n > 0 && (!x || !y))) return 0;
    // Counts come from data files: reserving first lets a request too large
    // for memory fail cleanly before any array has changed.
    const std::size_t count = static_cast<std::size_t>(m_count) + n;
    try {
        m_x.reserve(count);
        m_y.reserve(count);
        if (m_hasm) m_m.reserve(count);
        if (m_hasz) m_z.reserve(count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_x.insert(m_x.end(), x, x + n);
    m_y.insert(m_y.end(), y, y + n);
    if (m_hasm) m_m.resize(count, 0.0);
    if (m_hasz) m_z.resize(count, 0.0);
    widenXY(x, y, n);
    // m_count still holds the old count, so the pointers start at the first new value: with 3
    // points stored and n = 2, indexes 3 and 4 are passed.
    widenZM(m_hasz ? m_z.data() + m_count : nullptr, m_hasm ? m_m.data() + m_count : nullptr, n);
    m_count += n;
    return 1;
}

int KMultiPoint::setZ(int i, double value) {
    if (!m_hasz || i < 0 || i >= m_count) return 0;
    // Needs the old value as well as the new one, so it comes before the store.
    updateZ(m_z[i], value);
    m_z[i] = value;
    return 1;
}

int KMultiPoint::setM(int i, double value) {
    if (!m_hasm || i < 0 || i >= m_count) return 0;
    updateM(m_m[i], value);
    m_m[i] = value;
    return 1;
}

KMultiPoint* KMultiPoint::clone() const {
    KMultiPoint* copy = new KMultiPoint(m_x.data(), m_y.data(), m_count, m_hasm, m_hasz);
    // Replaces the constructor's zeros directly; its dirty mark still covers the envelope.
    copy->m_m = m_m;
    copy->m_z = m_z;
    return copy;
}

void KMultiPoint::widenOverAllVertices() const {
    for (int i = 0; i < m_count; ++i) {
        widenAxis(m_minx, m_maxx, m_x[i]);
        widenAxis(m_miny, m_maxy, m_y[i]);
        if (m_hasz) widenAxis(m_minz, m_maxz, m_z[i]);
        if (m_hasm) widenAxis(m_minm, m_maxm, m_m[i]);
    }
}
