#pragma once
// KProjectedCoordinateSystem: PROJCS["name",GEOGCS[...],PROJECTION["name"],
// PARAMETER[...]...,UNIT[...]], plane coordinates in its linear unit.
//
// Only the Transverse Mercator family (transverse_mercator_projection.h) can
// convert coordinates; this class itself answers projection kind 0 and its
// forward and inverse leave their outputs untouched.

#include <vector>

#include "crs/angular_unit.h"
#include "crs/coordinate_reference_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/linear_unit.h"
#include "crs/projected_coordinate_system_parameter.h"
#include "kcp/kref.h"

using KParameterList = std::vector<KRef<KProjectedCoordinateSystemParameter>>;

class KProjectedCoordinateSystem : public KCoordinateReferenceSystem {
public:
    // Neither `geogcs` nor `unit` nor any parameter may be null.
    KProjectedCoordinateSystem(std::string name, KRef<KGeographicCoordinateSystem> geogcs,
                               std::string projection, KParameterList parameters,
                               KRef<KLinearUnit> unit);

    std::string toWkt() const override;
    int getCrsKind() const override { return KCRS_Projected; }
    // The other is projected on the same geographic system, with the same
    // number of parameters, each found here by name with the same value once
    // both are brought to metres by their linear unit.
    bool isSame(const KCoordinateReferenceSystem* other) const override;
    bool isSameUnit(const KCoordinateReferenceSystem* other) const override;
    virtual int getProjectionKind() const { return 0; }
    // Longitude and latitude in `angularUnit` (null: the geographic system's
    // unit) to x and y in `linearUnit` (null: this system's unit).
    virtual void forward(double longitude, double latitude, const KAngularUnit* angularUnit,
                         double& x, double& y, const KLinearUnit* linearUnit) const;
    // x and y in `linearUnit` (null: this system's unit) to longitude and
    // latitude in `angularUnit` (null: the geographic system's unit).
    virtual void inverse(double x, double y, const KLinearUnit* linearUnit, double& longitude,
                         double& latitude, const KAngularUnit* angularUnit) const;

    // Reads "Gauss_Kruger" and "Transverse_Mercator" systems, after an
    // optional UTF-8 byte-order mark. A new system owned by the caller, or
    // null for a malformed text or any other projection.
    static KProjectedCoordinateSystem* fromWkt(std::string_view text);

    const KGeographicCoordinateSystem* getGeogCS() const { return m_geogcs.get(); }
    const std::string& getProjection() const { return m_projection; }
    int getParameterCount() const { return static_cast<int>(m_parameters.size()); }
    const KProjectedCoordinateSystemParameter* getParameter(int index) const;
    // The first parameter named exactly `name`, or null.
    const KProjectedCoordinateSystemParameter* findParameter(std::string_view name) const;
    const KLinearUnit* getUnit() const { return m_unit.get(); }

protected:
    KProjectedCoordinateSystem(const char* className, std::string name,
                               KRef<KGeographicCoordinateSystem> geogcs, std::string projection,
                               KParameterList parameters, KRef<KLinearUnit> unit);

private:
    KRef<KGeographicCoordinateSystem> m_geogcs;
    std::string m_projection;
    KParameterList m_parameters;
    KRef<KLinearUnit> m_unit;
};
