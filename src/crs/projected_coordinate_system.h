#pragma once
// KProjectedCoordinateSystem: PROJCS["name",GEOGCS[...],PROJECTION["name"],
// PARAMETER[...]...,UNIT[...]], plane coordinates in its linear unit.
//
// The Transverse Mercator family (transverse_mercator_projection.h) converts
// coordinates with the engine's own series. Every other projection is a
// system of this class itself (projection kind 0): it keeps its name,
// parameters and the full text it was read from, writes that text back, and
// converts through PROJ.

#include <vector>

#include "crs/angular_unit.h"
#include "crs/coordinate_reference_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/linear_unit.h"
#include "crs/proj_context.h"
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
    // unit) to x and y in `linearUnit` (null: this system's unit). A point
    // the projection cannot take (outside its domain, or a text PROJ does
    // not accept) gives HUGE_VAL in both outputs.
    virtual void forward(double longitude, double latitude, const KAngularUnit* angularUnit,
                         double& x, double& y, const KLinearUnit* linearUnit) const;
    // x and y in `linearUnit` (null: this system's unit) to longitude and
    // latitude in `angularUnit` (null: the geographic system's unit).
    virtual void inverse(double x, double y, const KLinearUnit* linearUnit, double& longitude,
                         double& latitude, const KAngularUnit* angularUnit) const;

    // Reads a projected system after an optional UTF-8 byte-order mark:
    // "Gauss_Kruger" and "Transverse_Mercator" as the engine's own
    // projections, any other projection as a system of kind 0. A new system
    // owned by the caller, or null for a malformed text.
    static KProjectedCoordinateSystem* fromWkt(std::string_view text);

    const KGeographicCoordinateSystem* getGeogCS() const { return m_geogcs.get(); }
    const std::string& getProjection() const { return m_projection; }
    int getParameterCount() const { return static_cast<int>(m_parameters.size()); }
    const KProjectedCoordinateSystemParameter* getParameter(int index) const;
    // The first parameter named exactly `name`, or null.
    const KProjectedCoordinateSystemParameter* findParameter(std::string_view name) const;
    const KLinearUnit* getUnit() const { return m_unit.get(); }
    // Whether PROJ accepts the system (kind 0 only; the engine's own
    // projections always convert).
    bool canConvert() const;

protected:
    KProjectedCoordinateSystem(const char* className, std::string name,
                               KRef<KGeographicCoordinateSystem> geogcs, std::string projection,
                               KParameterList parameters, KRef<KLinearUnit> unit);

private:
    // PROJ's conversion from the geographic system to this one, in the
    // units of the text, built on first use (null: PROJ refuses the text).
    const PJ* projection() const;
    bool convertThroughProj(PJ_DIRECTION direction, double& a, double& b) const;

    KRef<KGeographicCoordinateSystem> m_geogcs;
    std::string m_projection;
    KParameterList m_parameters;
    KRef<KLinearUnit> m_unit;
    mutable KProjObject m_conversion;
    mutable bool m_conversiontried = false;
};
