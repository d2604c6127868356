#pragma once
// KRect: an axis-parallel rectangle in map units. y grows upwards, so m_top
// is the larger y. The empty rectangle has left = bottom = 0 and
// right = top = -1. Unlike the other geometries a KRect is also passed and
// returned by value (extents, view bounds), so it can be copied.

#include "geometry/geometry.h"

class KRect : public KGeometry {
public:
    KRect();
    // Note the order: the second argument is the larger y.
    KRect(double left, double top, double right, double bottom);
    KRect(const KRect& other);
    KRect& operator=(const KRect& other);

    void setRect(double left, double top, double right, double bottom);

    // Copies the corners into the envelope; z and m are not used.
    KGeometryInfo getInfo() const override;
    KRect* clone() const override;

    double m_left;
    double m_bottom;
    double m_right;
    double m_top;
};
