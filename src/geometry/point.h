#pragma once
// KPoint: one point in map units, optionally with a Z and an M value.

#include "geometry/geometry.h"

class KPoint : public KGeometry {
public:
    // No Z, no M; the envelope is the point itself.
    KPoint(double x, double y);
    // With the flags given; the creator then writes m_z / m_m and the matching
    // envelope entries (minimum and maximum both equal to the value).
    KPoint(double x, double y, int hasZ, int hasM);

    KPoint* clone() const override;

    double m_x;
    double m_y;
    double m_z = 0.0;
    double m_m = 0.0;
};
