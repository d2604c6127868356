/*
 * Keeps the envelope of a multi-vertex geometry current at low cost, and falls back to a full walk
 * when a change cannot be settled from the old extremes. The m_dirty flag links the two: while it
 * is set the incremental methods do nothing, and getInfo() clears it after a rebuild is due.
 */
#include "geometry/geometry_math_envelope.h"

#include <algorithm>

#include "geometry/geometry_tolerance.h"

KGeometryMathEnvelope::KGeometryMathEnvelope(const char* className, int type, int hasM, int hasZ)
    : KGeometry(className, type) {
    m_hasm = hasM;
    m_hasz = hasZ;
}

KGeometryInfo KGeometryMathEnvelope::getInfo() const {
    if (m_dirty) {
        // The flag must be cleared before the walk, since widenXY and widenZM return at once while
        // it is set and the envelope would stay empty.
        m_dirty = 0;
        clearEnvelope();
        widenOverAllVertices();
    }
    return KGeometry::getInfo();
}

void KGeometryMathEnvelope::widenXY(const double* x, const double* y, int n) const {
    if (m_dirty) return;
    for (int i = 0; i < n; ++i) {
        widenAxis(m_minx, m_maxx, x[i]);
        widenAxis(m_miny, m_maxy, y[i]);
    }
}

void KGeometryMathEnvelope::widenZM(const double* z, const double* m, int n) const {
    if (m_dirty) return;
    for (int i = 0; i < n; ++i) {
        if (m_hasz) widenAxis(m_minz, m_maxz, z[i]);
        if (m_hasm) widenAxis(m_minm, m_maxm, m[i]);
    }
}

void KGeometryMathEnvelope::updateZ(double oldValue, double newValue) const {
    updateAxis(m_minz, m_maxz, oldValue, newValue);
}

void KGeometryMathEnvelope::updateM(double oldValue, double newValue) const {
    updateAxis(m_minm, m_maxm, oldValue, newValue);
}

void KGeometryMathEnvelope::updateAxis(double& min, double& max, double oldValue,
                                       double newValue) const {
    if (m_dirty) return;
    const bool wasMin = geomEqual(oldValue, min);
    const bool wasMax = geomEqual(oldValue, max);
    // When the old value held both extremes (a single value, or all equal),
    // moving it may shrink the other extreme as well: recompute.
    if (wasMin && wasMax) {
        m_dirty = 1;
    } else if (wasMin) {
        // With a range of 2 to 9, changing the 2 to 1 just lowers the minimum; changing it to 5
        // needs a recompute, as the next smallest value is not known here.
        if (newValue < oldValue)
            min = newValue;
        else
            m_dirty = 1;
    } else if (wasMax) {
        if (newValue > oldValue)
            max = newValue;
        else
            m_dirty = 1;
    } else {
        // The old value held neither extreme, so its removal cannot shrink the range and only the
        // new value matters.
        min = std::min(min, newValue);
        max = std::max(max, newValue);
    }
}
