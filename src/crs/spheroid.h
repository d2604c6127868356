#pragma once
// KSpheroid: SPHEROID["name",semi-major axis,inverse flattening].
//
// An inverse flattening of 0 stands for a sphere: its semi-minor axis is the
// semi-major one and both eccentricities are 0.

#include "crs/wkt_object.h"

class KSpheroid : public KWktObject {
public:
    KSpheroid(std::string name, double semimajor, double inverseflattening);

    int getWktType() const override { return KWKT_Spheroid; }
    std::string toWkt() const override;

    // A new spheroid owned by the caller, or null when the text is not a
    // spheroid with a positive semi-major axis and an inverse flattening of
    // 0 or above 1 (below that the semi-minor axis would not be positive).
    static KSpheroid* fromWkt(std::string_view text);

    double getSemiMajor() const { return m_semimajor; }
    double getSemiMinor() const { return m_semiminor; }
    double getInverseFlattening() const { return m_inverseflattening; }
    // First eccentricity squared, (a² - b²) / a².
    double getE2() const { return m_e2; }
    // Second eccentricity squared, (a² - b²) / b².
    double getEp2() const { return m_ep2; }

private:
    double m_semimajor;
    double m_semiminor;
    double m_inverseflattening;
    double m_e2;
    double m_ep2;
};
