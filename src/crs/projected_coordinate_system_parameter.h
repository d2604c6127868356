#pragma once
// KProjectedCoordinateSystemParameter: one PARAMETER["name",value] of a
// projected system.

#include "crs/wkt_object.h"

class KProjectedCoordinateSystemParameter : public KWktObject {
public:
    KProjectedCoordinateSystemParameter(std::string name, double value);

    int getWktType() const override { return KWKT_Parameter; }
    std::string toWkt() const override;

    // A new parameter owned by the caller, or null.
    static KProjectedCoordinateSystemParameter* fromWkt(std::string_view text);

    double getValue() const { return m_value; }

private:
    double m_value;
};
