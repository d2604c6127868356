#pragma once
// KLinearUnit: the linear unit of a projected system, UNIT["name",factor]
// with the factor in metres per unit.

#include "crs/wkt_object.h"

class KLinearUnit : public KWktObject {
public:
    KLinearUnit(std::string name, double factor);

    int getWktType() const override { return KWKT_LinearUnit; }
    std::string toWkt() const override;

    // A new unit owned by the caller, or null when the text is not a unit
    // with a positive factor.
    static KLinearUnit* fromWkt(std::string_view text);

    double getFactor() const { return m_factor; }

private:
    double m_factor;
};
