#pragma once
// KGeometryMathEnvelope: base of the multi-vertex geometries (KMultiPoint,
// KPolyline, KPolygon). Appends widen the envelope in constant time per
// point; a changed Z or M value updates it incrementally and only marks it
// dirty when an extreme may have shrunk. A dirty envelope is recomputed from
// all vertices by the next getInfo().

#include "geometry/geometry.h"

class KGeometryMathEnvelope : public KGeometry {
public:
    KGeometryInfo getInfo() const override;

    // The envelope no longer matches the vertices.
    mutable int m_dirty = 0;

protected:
    KGeometryMathEnvelope(const char* className, int type, int hasM, int hasZ);

    // Walks every vertex into the (cleared) envelope.
    virtual void widenOverAllVertices() const = 0;

    // Widening by newly added vertices; nothing is done while dirty, since
    // the next getInfo() recomputes everything anyway.
    void widenXY(const double* x, const double* y, int n) const;
    // Stored Z and M values are part of the envelope too, including the
    // zeros that appends store. An array is only read when its flag is set.
    void widenZM(const double* z, const double* m, int n) const;
    // One Z (or M) value changes from oldValue to newValue.
    void updateZ(double oldValue, double newValue) const;
    void updateM(double oldValue, double newValue) const;

private:
    void updateAxis(double& min, double& max, double oldValue, double newValue) const;
};
