#pragma once
// The Transverse Mercator family: KGaussKruGerProjection ("Gauss_Kruger")
// and KUTMProjection ("Transverse_Mercator").
//
// Both convert with the same ellipsoidal series (Snyder, Map Projections: A
// Working Manual, USGS Professional Paper 1395); they differ only
// in the projection name their text gave. The central meridian, latitude of
// origin, scale factor and false easting and northing come from the
// parameters "Central_Meridian", "Latitude_Of_Origin", "Scale_Factor",
// "False_Easting" and "False_Northing"; a missing one counts as 0 (the scale
// factor as 1). Angles are in the geographic system's unit, false easting and
// northing in this system's linear unit.

#include "crs/projected_coordinate_system.h"

// Projection kinds answered by getProjectionKind.
enum KProjectionKind { KPROJ_GaussKruger = 1, KPROJ_UTM = 2 };

class KTransverseMercatorProjection : public KProjectedCoordinateSystem {
public:
    void forward(double longitude, double latitude, const KAngularUnit* angularUnit, double& x,
                 double& y, const KLinearUnit* linearUnit) const override;
    void inverse(double x, double y, const KLinearUnit* linearUnit, double& longitude,
                 double& latitude, const KAngularUnit* angularUnit) const override;

    double getCentralMeridian() const { return m_centralmeridian; }
    double getLatitudeOfOrigin() const { return m_latitudeoforigin; }
    double getFalseEasting() const { return m_falseeasting; }
    double getFalseNorthing() const { return m_falsenorthing; }
    double getScaleFactor() const { return m_scalefactor; }

protected:
    KTransverseMercatorProjection(const char* className, std::string name,
                                  KRef<KGeographicCoordinateSystem> geogcs, std::string projection,
                                  KParameterList parameters, KRef<KLinearUnit> unit);

private:
    double parameterValue(std::string_view name, double missing) const;

    double m_centralmeridian;
    double m_latitudeoforigin;
    double m_falseeasting;
    double m_falsenorthing;
    double m_scalefactor;
};

class KGaussKruGerProjection final : public KTransverseMercatorProjection {
public:
    KGaussKruGerProjection(std::string name, KRef<KGeographicCoordinateSystem> geogcs,
                           KParameterList parameters, KRef<KLinearUnit> unit);

    int getProjectionKind() const override { return KPROJ_GaussKruger; }
};

class KUTMProjection final : public KTransverseMercatorProjection {
public:
    KUTMProjection(std::string name, KRef<KGeographicCoordinateSystem> geogcs,
                   KParameterList parameters, KRef<KLinearUnit> unit);

    int getProjectionKind() const override { return KPROJ_UTM; }
};
