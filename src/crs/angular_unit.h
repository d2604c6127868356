#pragma once
// KAngularUnit: the angular unit of a geographic system, UNIT["name",factor]
// with the factor in radians per unit.

#include "crs/wkt_object.h"

class KAngularUnit : public KWktObject {
public:
    KAngularUnit(std::string name, double factor);

    int getWktType() const override { return KWKT_AngularUnit; }
    // The factor keeps 20 decimals: degrees need them to survive a round trip.
    std::string toWkt() const override;

    // A new unit owned by the caller, or null when the text is not a unit
    // with a positive factor.
    static KAngularUnit* fromWkt(std::string_view text);

    double getFactor() const { return m_factor; }

private:
    double m_factor;
};
