#pragma once
// KPrimeMeridian: PRIMEM["name",longitude], the longitude in the angular
// unit of the text it came from.

#include "crs/wkt_object.h"

class KPrimeMeridian : public KWktObject {
public:
    KPrimeMeridian(std::string name, double longitude);

    int getWktType() const override { return KWKT_PrimeMeridian; }
    std::string toWkt() const override;

    // A new prime meridian owned by the caller, or null.
    static KPrimeMeridian* fromWkt(std::string_view text);

    double getLongitude() const { return m_longitude; }

private:
    double m_longitude;
};
