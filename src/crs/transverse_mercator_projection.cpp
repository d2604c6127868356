#include "crs/transverse_mercator_projection.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct Ellipsoid {
    double a;    // semi-major axis, metres
    double e2;   // first eccentricity squared
    double ep2;  // second eccentricity squared
};

Ellipsoid ellipsoidOf(const KGeographicCoordinateSystem& geogcs) {
    const KSpheroid* spheroid = geogcs.getDatum()->getSpheroid();
    const double rf = spheroid->getInverseFlattening();
    // An inverse flattening of 0 is a sphere, which has no eccentricity.
    const double e2 = rf == 0 ? 0 : 2 / rf - 1 / (rf * rf);
    return {spheroid->getSemiMajor(), e2, e2 / (1 - e2)};
}

// The factor of φ in the meridional distance; dividing by it (times a)
// turns a distance into the rectifying latitude μ.
double rectifyingFactor(const Ellipsoid& ellipsoid) {
    const double e2 = ellipsoid.e2;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    return 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
}

// Distance along the meridian from the equator to latitude φ (radians).
double meridionalDistance(const Ellipsoid& ellipsoid, double phi) {
    const double e2 = ellipsoid.e2;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    return ellipsoid.a * (rectifyingFactor(ellipsoid) * phi -
                          (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                          (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) -
                          (35 * e6 / 3072) * std::sin(6 * phi));
}

// The footpoint latitude φ1 of the rectifying latitude μ.
double footpointLatitude(const Ellipsoid& ellipsoid, double mu) {
    const double root = std::sqrt(1 - ellipsoid.e2);
    const double e1 = (1 - root) / (1 + root);
    const double e1p2 = e1 * e1;
    const double e1p3 = e1p2 * e1;
    const double e1p4 = e1p3 * e1;
    return mu + (3 * e1 / 2 - 27 * e1p3 / 32) * std::sin(2 * mu) +
           (21 * e1p2 / 16 - 55 * e1p4 / 32) * std::sin(4 * mu) +
           (151 * e1p3 / 96) * std::sin(6 * mu) + (1097 * e1p4 / 512) * std::sin(8 * mu);
}

// The natural origin of the projection: central meridian λ0 and latitude of
// origin φ0 in radians, and the scale factor k0 along the central meridian.
struct Origin {
    double lambda0;
    double phi0;
    double k0;
};

// Metres east and north of the natural origin.
struct Plane {
    double easting;
    double northing;
};

// Longitude and latitude in radians.
struct Geographic {
    double lambda;
    double phi;
};

// Snyder's forward series for the ellipsoid.
Plane projectSeries(const Ellipsoid& ellipsoid, const Origin& origin, double lambda, double phi) {
    const double e2 = ellipsoid.e2;
    const double ep2 = ellipsoid.ep2;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double n = ellipsoid.a / std::sqrt(1 - e2 * sinPhi * sinPhi);
    const double t = tanPhi * tanPhi;
    const double c = ep2 * cosPhi * cosPhi;
    const double a1 = cosPhi * (lambda - origin.lambda0);
    const double a2 = a1 * a1;
    const double a3 = a2 * a1;
    const double a4 = a3 * a1;

    const double easting =
        origin.k0 * n *
        (a1 + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * ep2) * a4 * a1 / 120);
    const double northing =
        origin.k0 *
        (meridionalDistance(ellipsoid, phi) - meridionalDistance(ellipsoid, origin.phi0) +
         n * tanPhi *
             (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24 +
              (61 - 58 * t + t * t + 600 * c - 330 * ep2) * a4 * a2 / 720));
    return {easting, northing};
}

// Snyder's inverse series for the ellipsoid, through the footpoint
// latitude of the meridional distance.
Geographic unprojectSeries(const Ellipsoid& ellipsoid, const Origin& origin, const Plane& plane) {
    const double e2 = ellipsoid.e2;
    const double ep2 = ellipsoid.ep2;
    const double m = meridionalDistance(ellipsoid, origin.phi0) + plane.northing / origin.k0;
    const double phi1 =
        footpointLatitude(ellipsoid, m / (ellipsoid.a * rectifyingFactor(ellipsoid)));
    const double sinPhi1 = std::sin(phi1);
    const double cosPhi1 = std::cos(phi1);
    const double tanPhi1 = std::tan(phi1);
    const double w = 1 - e2 * sinPhi1 * sinPhi1;
    const double c1 = ep2 * cosPhi1 * cosPhi1;
    const double t1 = tanPhi1 * tanPhi1;
    const double n1 = ellipsoid.a / std::sqrt(w);
    const double r1 = ellipsoid.a * (1 - e2) / std::pow(w, 1.5);
    const double d = plane.easting / (n1 * origin.k0);
    const double d2 = d * d;
    const double d3 = d2 * d;
    const double d4 = d3 * d;

    const double phi =
        phi1 -
        (n1 * tanPhi1 / r1) *
            (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * ep2) * d4 / 24 +
             (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * ep2 - 3 * c1 * c1) * d4 * d2 / 720);
    const double lambda =
        origin.lambda0 +
        (d - (1 + 2 * t1 + c1) * d3 / 6 +
         (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * ep2 + 24 * t1 * t1) * d4 * d / 120) /
            cosPhi1;
    return {lambda, phi};
}

// The inverse series stops at the same order as the forward one, so on its
// own it misses the forward series' inverse by up to a millimetre. A few
// Newton steps against the forward series close that gap, so that a point
// projected and brought back lands where it started (within 1e-12 degrees).
// The Jacobian is taken as diagonal (scale along the parallel and the
// meridian); the grid convergence it leaves out only slows the convergence
// a little within the zone.
Geographic refineInverse(const Ellipsoid& ellipsoid, const Origin& origin, const Plane& plane,
                         Geographic guess) {
    constexpr int kSteps = 4;
    constexpr double kMetres = 1e-7;
    for (int step = 0; step < kSteps; ++step) {
        const Plane at = projectSeries(ellipsoid, origin, guess.lambda, guess.phi);
        const double de = plane.easting - at.easting;
        const double dn = plane.northing - at.northing;
        if (!std::isfinite(de) || !std::isfinite(dn)) break;
        if (std::fabs(de) < kMetres && std::fabs(dn) < kMetres) break;
        const double sinPhi = std::sin(guess.phi);
        const double w = 1 - ellipsoid.e2 * sinPhi * sinPhi;
        const double parallelRadius = ellipsoid.a / std::sqrt(w) * std::cos(guess.phi);
        const double meridianRadius = ellipsoid.a * (1 - ellipsoid.e2) / std::pow(w, 1.5);
        if (parallelRadius <= 0) break;
        guess.lambda += de / (origin.k0 * parallelRadius);
        guess.phi += dn / (origin.k0 * meridianRadius);
    }
    return guess;
}

}  // namespace

KTransverseMercatorProjection::KTransverseMercatorProjection(
    const char* className, std::string name, KRef<KGeographicCoordinateSystem> geogcs,
    std::string projection, KParameterList parameters, KRef<KLinearUnit> unit)
    : KProjectedCoordinateSystem(className, std::move(name), std::move(geogcs),
                                 std::move(projection), std::move(parameters), std::move(unit)),
      m_centralmeridian(parameterValue("Central_Meridian", 0)),
      m_latitudeoforigin(parameterValue("Latitude_Of_Origin", 0)),
      m_falseeasting(parameterValue("False_Easting", 0)),
      m_falsenorthing(parameterValue("False_Northing", 0)),
      m_scalefactor(parameterValue("Scale_Factor", 1)) {}

double KTransverseMercatorProjection::parameterValue(std::string_view name, double missing) const {
    if (const KProjectedCoordinateSystemParameter* parameter = findParameter(name)) {
        return parameter->getValue();
    }
    // GDAL writes the same parameters in lower case ("central_meridian").
    for (int i = 0; i < getParameterCount(); ++i) {
        const KProjectedCoordinateSystemParameter* parameter = getParameter(i);
        if (sameIgnoringCase(parameter->getName(), name)) return parameter->getValue();
    }
    return missing;
}

void KTransverseMercatorProjection::forward(double longitude, double latitude,
                                            const KAngularUnit* angularUnit, double& x, double& y,
                                            const KLinearUnit* linearUnit) const {
    const double ug = getGeogCS()->getUnit()->getFactor();
    const double u = angularUnit ? angularUnit->getFactor() : ug;
    const Origin origin{m_centralmeridian * ug, m_latitudeoforigin * ug, m_scalefactor};
    const Plane plane =
        projectSeries(ellipsoidOf(*getGeogCS()), origin, longitude * u, latitude * u);

    // False easting and northing are in this system's unit; with another
    // output unit they are converted through metres.
    const double l = getUnit()->getFactor();
    if (linearUnit) {
        const double v = linearUnit->getFactor();
        x = plane.easting / v + l * m_falseeasting / v;
        y = plane.northing / v + l * m_falsenorthing / v;
    } else {
        x = plane.easting / l + m_falseeasting;
        y = plane.northing / l + m_falsenorthing;
    }
}

void KTransverseMercatorProjection::inverse(double x, double y, const KLinearUnit* linearUnit,
                                            double& longitude, double& latitude,
                                            const KAngularUnit* angularUnit) const {
    const double l = getUnit()->getFactor();
    Plane plane{};
    if (linearUnit) {
        const double v = linearUnit->getFactor();
        plane = {x * v - m_falseeasting * l, y * v - m_falsenorthing * l};
    } else {
        plane = {(x - m_falseeasting) * l, (y - m_falsenorthing) * l};
    }

    const double ug = getGeogCS()->getUnit()->getFactor();
    const Origin origin{m_centralmeridian * ug, m_latitudeoforigin * ug, m_scalefactor};
    const Ellipsoid ellipsoid = ellipsoidOf(*getGeogCS());
    const Geographic point =
        refineInverse(ellipsoid, origin, plane, unprojectSeries(ellipsoid, origin, plane));
    const double u = angularUnit ? angularUnit->getFactor() : ug;
    longitude = point.lambda / u;
    latitude = point.phi / u;
}

KGaussKruGerProjection::KGaussKruGerProjection(std::string name,
                                               KRef<KGeographicCoordinateSystem> geogcs,
                                               KParameterList parameters, KRef<KLinearUnit> unit)
    : KTransverseMercatorProjection("KGaussKruGerProjection", std::move(name), std::move(geogcs),
                                    "Gauss_Kruger", std::move(parameters), std::move(unit)) {}

KUTMProjection::KUTMProjection(std::string name, KRef<KGeographicCoordinateSystem> geogcs,
                               KParameterList parameters, KRef<KLinearUnit> unit)
    : KTransverseMercatorProjection("KUTMProjection", std::move(name), std::move(geogcs),
                                    "Transverse_Mercator", std::move(parameters), std::move(unit)) {
}
