#pragma once
// KGeometry: the root of the engine's vector geometries.
//
// Every geometry keeps its envelope (minimum and maximum of x, y, z and m) so
// that drivers, drawing and spatial tests can read it without walking the
// vertices. An axis is empty while its maximum is less than its minimum; a
// new geometry starts with minima 0 and maxima -1 on all four axes.
//
// Geometries derive from KObject for their class name, but they do not use
// the holder list for ownership: a geometry belongs to whoever created it
// (as a rule a feature), and clone() hands out an independent deep copy.

#include "kcp/kobject.h"

// The engine's own geometry type codes (not the shapefile shape types).
enum KGeometryType {
    KGT_Point = 1,
    KGT_Polyline = 2,
    KGT_Polygon = 3,
    KGT_MultiPoint = 4,
    KGT_Rect = 5,
};

// What getInfo() answers: the type, the Z/M flags and the envelope.
struct KGeometryInfo {
    int m_type;
    int m_hasm;
    int m_hasz;
    double m_minx;
    double m_miny;
    double m_minz;
    double m_minm;
    double m_maxx;
    double m_maxy;
    double m_maxz;
    double m_maxm;
};

// Widens one envelope axis by a value; an empty axis takes the value whole.
inline void widenAxis(double& min, double& max, double value) {
    if (max < min) {
        min = value;
        max = value;
        return;
    }
    if (value < min) min = value;
    if (value > max) max = value;
}

class KGeometry : public KObject {
public:
    ~KGeometry() override = default;

    // Geometries with a lazy envelope recompute it first.
    virtual KGeometryInfo getInfo() const;
    // A new deep copy owned by the caller; arrays are never shared.
    virtual KGeometry* clone() const = 0;

    int m_type;
    int m_hasm = 0;
    int m_hasz = 0;
    // The envelope is derived state: lazy geometries refresh it from getInfo().
    mutable double m_minx = 0.0;
    mutable double m_miny = 0.0;
    mutable double m_minz = 0.0;
    mutable double m_minm = 0.0;
    mutable double m_maxx = -1.0;
    mutable double m_maxy = -1.0;
    mutable double m_maxz = -1.0;
    mutable double m_maxm = -1.0;

protected:
    KGeometry(const char* className, int type) : KObject(className), m_type(type) {}

    // Minima 0 and maxima -1 on all four axes.
    void clearEnvelope() const;
};
