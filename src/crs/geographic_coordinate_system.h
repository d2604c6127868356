#pragma once
// KGeographicCoordinateSystem: GEOGCS["name",DATUM[...],PRIMEM[...],UNIT[...]],
// longitude and latitude in its angular unit.

#include "crs/angular_unit.h"
#include "crs/coordinate_reference_system.h"
#include "crs/datum.h"
#include "crs/prime_meridian.h"
#include "kcp/kref.h"

class KGeographicCoordinateSystem : public KCoordinateReferenceSystem {
public:
    // None of the parts may be null.
    KGeographicCoordinateSystem(std::string name, KRef<KDatum> datum, KRef<KPrimeMeridian> primem,
                                KRef<KAngularUnit> unit);

    std::string toWkt() const override;
    int getCrsKind() const override { return KCRS_Geographic; }
    // The other is geographic, its five spheroid values and its prime
    // meridian, each times its unit factor, equal this system's.
    bool isSame(const KCoordinateReferenceSystem* other) const override;
    bool isSameUnit(const KCoordinateReferenceSystem* other) const override;

    // A new system owned by the caller, or null when the text lacks a
    // readable datum, prime meridian or unit.
    static KGeographicCoordinateSystem* fromWkt(std::string_view text);

    const KDatum* getDatum() const { return m_datum.get(); }
    const KPrimeMeridian* getPrimeMeridian() const { return m_primem.get(); }
    const KAngularUnit* getUnit() const { return m_unit.get(); }

private:
    KRef<KDatum> m_datum;
    KRef<KPrimeMeridian> m_primem;
    KRef<KAngularUnit> m_unit;
};
