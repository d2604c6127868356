/*
 * Checks the forward and inverse transverse Mercator conversions of projected systems that are
 * built from WKT. One set of numbers is written out twice, as WKT for the reader and as a PROJ
 * string for cs2cs, and the two results are compared point by point. The remaining tests need no
 * outside tool: they compare two systems with each other or with values known in advance, such as
 * the false origin. Angles are in degrees and plane coordinates in metres unless a test passes a
 * unit or reads a system with another one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "crs/transverse_mercator_projection.h"
#include "crs_test_texts.h"
#include "cs2cs.h"

namespace {

// Snyder's series stops at e⁶ in the meridian distance, which leaves about a
// millimetre against the exact projection; forward then inverse therefore
// returns the input within about 1e-8 degrees, not to the last bit.
constexpr double kMetres = 0.002;
constexpr double kRoundTripDegrees = 1e-9;
// One degree of latitude is about 111 km, so 2 mm is about 1.8e-8 degrees, rounded up here.
constexpr double kTwoMillimetreDegrees = 2e-8;

struct Ellipsoid {
    const char* name;
    double semimajor;
    double inverseflattening;
};

constexpr Ellipsoid kWgs84{"WGS84", 6378137.0, 298.257223563};
constexpr Ellipsoid kKrassowsky{"Krassowsky", 6378245.0, 298.3};

// Angles are in degrees and false offsets in metres. The WKT and the PROJ string are both filled
// from these fields, so a changed value reaches both sides of the comparison.
struct Grid {
    const char* name;
    const char* projection;
    double centralMeridian;
    double latitudeOfOrigin;
    double scaleFactor;
    double falseEasting;
    double falseNorthing;
    double hemisphere;  // sign of the latitudes tried
};

// GoogleTest finds PrintTo by the argument's type, so it has to stay in the same namespace as the
// struct. Without it a failing parameter would be shown as raw bytes.
void PrintTo(const Ellipsoid& ellipsoid, std::ostream* out) {
    *out << ellipsoid.name;
}
void PrintTo(const Grid& grid, std::ostream* out) {
    *out << grid.name;
}

// The rows differ in what they exercise: a false easting with a zone prefix, a scale below 1,
// southern latitudes with a false northing, and an origin away from the equator.
const Grid kGrids[] = {
    {"GaussKrugerZone20", "Gauss_Kruger", 117, 0, 1, 20500000, 0, 1},
    {"UTM33N", "Transverse_Mercator", 15, 0, 0.9996, 500000, 0, 1},
    {"UTM56S", "Transverse_Mercator", 153, 0, 0.9996, 500000, 10000000, -1},
    {"OriginAt49", "Transverse_Mercator", -2, 49, 0.9996012717, 400000, -100000, 1},
};

// The result is a bare pointer; callers hand it to a KRef at once and test that before using it.
KProjectedCoordinateSystem* readProjection(const std::string& text) {
    return KProjectedCoordinateSystem::fromWkt(text);
}

// Points up to 3 degrees either side of the central meridian, latitudes 0 to 80.
std::vector<XY> gridPoints(const Grid& grid) {
    std::vector<XY> points;
    // Six offsets by eight latitudes give 48 points, longitude first. For UTM56S, offset -1.5 and
    // latitude 30 become (151.5, -30).
    for (double offset : {-3.0, -1.5, 0.0, 0.5, 2.0, 3.0}) {
        for (double latitude : {0.0, 15.0, 30.0, 45.0, 49.0, 60.0, 70.0, 80.0}) {
            points.emplace_back(grid.centralMeridian + offset, grid.hemisphere * latitude);
        }
    }
    return points;
}

// The ellipsoid is given by its axis and inverse flattening, with no datum name, here and in
// longLatString. Both ends of the cs2cs run therefore share one ellipsoid and no datum shift
// enters the expected values.
std::string projString(const Ellipsoid& ellipsoid, const Grid& grid) {
    return "+proj=tmerc +a=" + number(ellipsoid.semimajor) +
           " +rf=" + number(ellipsoid.inverseflattening) +
           " +lon_0=" + number(grid.centralMeridian) + " +lat_0=" + number(grid.latitudeOfOrigin) +
           " +k=" + number(grid.scaleFactor) + " +x_0=" + number(grid.falseEasting) +
           " +y_0=" + number(grid.falseNorthing) + " +units=m +no_defs";
}

std::string longLatString(const Ellipsoid& ellipsoid) {
    return "+proj=longlat +a=" + number(ellipsoid.semimajor) +
           " +rf=" + number(ellipsoid.inverseflattening) + " +no_defs";
}

class TransverseMercatorAgainstProj : public testing::TestWithParam<std::tuple<Ellipsoid, Grid>> {};

TEST_P(TransverseMercatorAgainstProj, ForwardAndInverseAgree) {
    REQUIRE_PEER_TOOLS("cs2cs");
    const auto& [ellipsoid, grid] = GetParam();
    KRef<KProjectedCoordinateSystem> projection(readProjection(
        transverseMercatorWkt(geographicWkt(ellipsoid.semimajor, ellipsoid.inverseflattening),
                              grid.centralMeridian, grid.latitudeOfOrigin, grid.scaleFactor,
                              grid.falseEasting, grid.falseNorthing, grid.projection)));
    ASSERT_TRUE(projection);

    const std::vector<XY> points = gridPoints(grid);
    const std::vector<XY> expected =
        runCs2cs(longLatString(ellipsoid), projString(ellipsoid, grid), points);
    // The loop indexes both lists together, so a short answer from cs2cs has to stop the test
    // before anything is read past its end.
    ASSERT_EQ(expected.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "lon " << points[i].first << " lat " << points[i].second);
        double x = 0;
        double y = 0;
        // Null units select the system's own, here degrees and metres.
        projection->forward(points[i].first, points[i].second, nullptr, x, y, nullptr);
        EXPECT_NEAR(x, expected[i].first, kMetres);
        EXPECT_NEAR(y, expected[i].second, kMetres);

        double longitude = 0;
        double latitude = 0;
        // The inverse gets the unrounded x and y just computed, so only the error of the round
        // trip counts and the tighter tolerance applies.
        projection->inverse(x, y, nullptr, longitude, latitude, nullptr);
        EXPECT_NEAR(longitude, points[i].first, kRoundTripDegrees);
        EXPECT_NEAR(latitude, points[i].second, kRoundTripDegrees);

        // PROJ's plane coordinates come back to the input too, within the
        // 2 mm that our series and PROJ's may differ by.
        projection->inverse(expected[i].first, expected[i].second, nullptr, longitude, latitude,
                            nullptr);
        // The same angle is a shorter distance in longitude: at latitude 80 a degree is only about
        // 19 km, so this tolerance allows about 0.4 mm there.
        EXPECT_NEAR(longitude, points[i].first, kTwoMillimetreDegrees);
        EXPECT_NEAR(latitude, points[i].second, kTwoMillimetreDegrees);
    }
}

INSTANTIATE_TEST_SUITE_P(EllipsoidsAndGrids, TransverseMercatorAgainstProj,
                         testing::Combine(testing::Values(kWgs84, kKrassowsky),
                                          testing::ValuesIn(kGrids)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the name fields of both structs must keep to that.
                             // Two ellipsoids by four grids give eight tests, such as
                             // WGS84_UTM33N.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

KRef<KProjectedCoordinateSystem> wgs84Projection(double centralMeridian, double latitudeOfOrigin,
                                                 double scaleFactor, double falseEasting,
                                                 double falseNorthing,
                                                 const char* projection = "Transverse_Mercator") {
    return KRef<KProjectedCoordinateSystem>(readProjection(transverseMercatorWkt(
        geographicWkt(kWgs84.semimajor, kWgs84.inverseflattening), centralMeridian,
        latitudeOfOrigin, scaleFactor, falseEasting, falseNorthing, projection)));
}

// On the central meridian the longitude difference is exactly zero, so nothing is added to the
// false easting and x can be compared without a tolerance, in either hemisphere.
TEST(TransverseMercator, CentralMeridianAndEquatorMapToFalseOrigin) {
    for (const char* name : {"Gauss_Kruger", "Transverse_Mercator"}) {
        SCOPED_TRACE(name);
        KRef<KProjectedCoordinateSystem> projection =
            wgs84Projection(27, 0, 1, 3500000, 1000, name);
        ASSERT_TRUE(projection);
        double x = 0;
        double y = 0;
        for (double latitude : {-60.0, 30.0, 75.0}) {
            projection->forward(27, latitude, nullptr, x, y, nullptr);
            EXPECT_EQ(x, 3500000);
        }
        projection->forward(27, 0, nullptr, x, y, nullptr);
        EXPECT_EQ(x, 3500000);
        EXPECT_EQ(y, 1000);
        // Starting from 1 rather than 0 shows that the inverse really wrote the latitude 0
        // expected below.
        double longitude = 1;
        double latitude = 1;
        projection->inverse(3500000, 1000, nullptr, longitude, latitude, nullptr);
        EXPECT_DOUBLE_EQ(longitude, 27);
        EXPECT_EQ(latitude, 0);
    }
}

// The two projection names yield different kinds, yet with equal parameters the results must match
// to the last bit, hence EXPECT_EQ on doubles.
TEST(TransverseMercator, GaussKrugerAndUtmShareOneConversion) {
    KRef<KProjectedCoordinateSystem> gaussKruger =
        wgs84Projection(21, 0, 1, 500000, 0, "Gauss_Kruger");
    KRef<KProjectedCoordinateSystem> utm =
        wgs84Projection(21, 0, 1, 500000, 0, "Transverse_Mercator");
    ASSERT_TRUE(gaussKruger && utm);
    EXPECT_EQ(gaussKruger->getProjectionKind(), KPROJ_GaussKruger);
    EXPECT_EQ(utm->getProjectionKind(), KPROJ_UTM);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gaussKruger->forward(23.5, 51.25, nullptr, x1, y1, nullptr);
    utm->forward(23.5, 51.25, nullptr, x2, y2, nullptr);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    // x1 and y1 serve as input and output of the same call: plane coordinates go in, and longitude
    // and latitude are left in them for the comparison.
    gaussKruger->inverse(x1, y1, nullptr, x1, y1, nullptr);
    utm->inverse(x2, y2, nullptr, x2, y2, nullptr);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
}

// A text without "Scale_Factor" and "Latitude_Of_Origin" and one giving 1
// and 0 convert identically, for every 6-degree and 3-degree zone.
TEST(TransverseMercator, UnitScaleAndEquatorOriginKeepGaussKrugerZones) {
    const std::string geographic =
        geographicWkt(kKrassowsky.semimajor, kKrassowsky.inverseflattening);
    // A failed ASSERT_TRUE in this lambda leaves only the lambda, so the loops below go on with
    // the next zone; the trace tells which meridian failed.
    auto check = [&](double centralMeridian, double falseEasting) {
        SCOPED_TRACE(testing::Message() << "central meridian " << centralMeridian);
        KRef<KProjectedCoordinateSystem> bare(
            readProjection(projectedWkt(geographic, "Gauss_Kruger",
                                        {{"False_Easting", falseEasting},
                                         {"False_Northing", 0},
                                         {"Central_Meridian", centralMeridian}})));
        KRef<KProjectedCoordinateSystem> full(readProjection(transverseMercatorWkt(
            geographic, centralMeridian, 0, 1, falseEasting, 0, "Gauss_Kruger")));
        ASSERT_TRUE(bare && full);
        for (double latitude : {-70.5, 0.0, 33.3, 62.0}) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            bare->forward(centralMeridian + 2.7, latitude, nullptr, x1, y1, nullptr);
            full->forward(centralMeridian + 2.7, latitude, nullptr, x2, y2, nullptr);
            EXPECT_EQ(x1, x2);
            EXPECT_EQ(y1, y2);
            bare->inverse(x1, y1, nullptr, x1, y1, nullptr);
            full->inverse(x2, y2, nullptr, x2, y2, nullptr);
            EXPECT_EQ(x1, x2);
            EXPECT_EQ(y1, y2);
        }
    };
    // Six-degree zone 20 gives meridian 117 and false easting 20500000. In the three-degree row
    // below, the same meridian is zone 39 with 39500000. The last zones reach meridians 357 and
    // 360, so longitudes above 180 are passed too.
    for (int zone = 1; zone <= 60; ++zone) check(6 * zone - 3, zone * 1e6 + 500000);
    for (int zone = 1; zone <= 120; ++zone) check(3 * zone, zone * 1e6 + 500000);
}

// The natural origin (central meridian, latitude of origin) maps to the
// false origin, and the scale factor scales distances from it.
TEST(TransverseMercator, LatitudeOfOriginAndScaleFactorAreApplied) {
    KRef<KProjectedCoordinateSystem> origin30 = wgs84Projection(-2, 30, 1, 400000, -100000);
    ASSERT_TRUE(origin30);
    double x = 0;
    double y = 0;
    origin30->forward(-2, 30, nullptr, x, y, nullptr);
    EXPECT_EQ(x, 400000);
    // Unlike x, the northing gets a small tolerance, because at latitude 30 it rests on meridian
    // distances that have to cancel out.
    EXPECT_NEAR(y, -100000, 1e-9);
    double longitude = 0;
    double latitude = 0;
    origin30->inverse(400000, -100000, nullptr, longitude, latitude, nullptr);
    EXPECT_DOUBLE_EQ(longitude, -2);
    EXPECT_NEAR(latitude, 30, kRoundTripDegrees);

    KRef<KProjectedCoordinateSystem> unit = wgs84Projection(9, 0, 1, 500000, 0);
    KRef<KProjectedCoordinateSystem> scaled = wgs84Projection(9, 0, 0.9996, 500000, 0);
    ASSERT_TRUE(unit && scaled);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    unit->forward(11.5, 48.1, nullptr, x1, y1, nullptr);
    scaled->forward(11.5, 48.1, nullptr, x2, y2, nullptr);
    // The scale applies to the distance from the false origin and not to the false easting, so
    // 500000 is taken off both sides first. The false northing is 0, which lets y be compared
    // directly.
    EXPECT_NEAR(x2 - 500000, 0.9996 * (x1 - 500000), 1e-8);
    EXPECT_NEAR(y2, 0.9996 * y1, 1e-8);
}

// Units of the call override the systems' own: a foot of 0.3048 m for the
// plane (false easting and northing converted too), radians for the angles,
// and a geographic system in grads for the central meridian.
TEST(TransverseMercator, UnitsOfTheCallAndOfTheSystem) {
    KRef<KProjectedCoordinateSystem> projection = wgs84Projection(90, 0, 0.9996, 500000, 100);
    ASSERT_TRUE(projection);
    double x = 0;
    double y = 0;
    projection->forward(91.25, 40.5, nullptr, x, y, nullptr);

    // The factor is metres per unit. The whole coordinate is divided by it, so the false easting
    // of 500000 m alone becomes about 1640419.95 feet.
    const KLinearUnit foot("Foot", 0.3048);
    double xFeet = 0;
    double yFeet = 0;
    projection->forward(91.25, 40.5, nullptr, xFeet, yFeet, &foot);
    EXPECT_NEAR(xFeet, x / 0.3048, 1e-6);
    EXPECT_NEAR(yFeet, y / 0.3048, 1e-6);
    double longitude = 0;
    double latitude = 0;
    // The unit arguments follow the coordinates they describe: for the inverse the plane unit
    // comes third and the angular unit last, the reverse of forward.
    projection->inverse(xFeet, yFeet, &foot, longitude, latitude, nullptr);
    EXPECT_NEAR(longitude, 91.25, kRoundTripDegrees);
    EXPECT_NEAR(latitude, 40.5, kRoundTripDegrees);

    // An angular unit's factor is radians per unit, so the radian has 1 and the degree the value
    // below.
    const KAngularUnit radian("Radian", 1.0);
    const double toRadians = 0.0174532925199433;
    double xRadians = 0;
    double yRadians = 0;
    projection->forward(91.25 * toRadians, 40.5 * toRadians, &radian, xRadians, yRadians, nullptr);
    EXPECT_NEAR(xRadians, x, 1e-6);
    EXPECT_NEAR(yRadians, y, 1e-6);
    projection->inverse(x, y, nullptr, longitude, latitude, &radian);
    // The tolerance is converted along with the angle; left in degrees it would be about 57 times
    // looser.
    EXPECT_NEAR(longitude, 91.25 * toRadians, kRoundTripDegrees * toRadians);
    EXPECT_NEAR(latitude, 40.5 * toRadians, kRoundTripDegrees * toRadians);

    // A grad is 0.9 degrees, so the central meridian of 100 is the 90 degrees of the first system.
    // The latitude 40.5 is likewise passed as 45 grads, and the plane coordinates must come out
    // equal.
    KRef<KProjectedCoordinateSystem> grads(readProjection(
        transverseMercatorWkt(geographicWkt(kWgs84.semimajor, kWgs84.inverseflattening,
                                            "UNIT[\"Grad\",0.015707963267948967]"),
                              100, 0, 0.9996, 500000, 100)));
    ASSERT_TRUE(grads);
    double xGrads = 0;
    double yGrads = 0;
    grads->forward(91.25 / 0.9, 40.5 / 0.9, nullptr, xGrads, yGrads, nullptr);
    EXPECT_NEAR(xGrads, x, 1e-6);
    EXPECT_NEAR(yGrads, y, 1e-6);
}

// A sphere (inverse flattening 0) has no eccentricity; the series must still
// give the spherical projection, not NaN.
TEST(TransverseMercator, SphereGivesSphericalProjection) {
    REQUIRE_PEER_TOOLS("cs2cs");
    KRef<KProjectedCoordinateSystem> projection(
        readProjection(transverseMercatorWkt(geographicWkt(6371000, 0), 30, 0, 0.9996, 500000, 0)));
    ASSERT_TRUE(projection);
    // The points stay within 3 degrees of the central meridian 30. The PROJ string leaves out
    // +lat_0, which then defaults to the equator as in the WKT.
    const std::vector<XY> points = {{30, 0}, {27, 10}, {32.5, 45}, {33, 80}};
    const std::vector<XY> expected = runCs2cs(
        "+proj=longlat +R=6371000 +no_defs",
        "+proj=tmerc +R=6371000 +lon_0=30 +k=0.9996 +x_0=500000 +y_0=0 +units=m +no_defs", points);
    ASSERT_EQ(expected.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        double x = 0;
        double y = 0;
        projection->forward(points[i].first, points[i].second, nullptr, x, y, nullptr);
        EXPECT_NEAR(x, expected[i].first, kMetres);
        EXPECT_NEAR(y, expected[i].second, kMetres);
        double longitude = 0;
        double latitude = 0;
        projection->inverse(x, y, nullptr, longitude, latitude, nullptr);
        EXPECT_NEAR(longitude, points[i].first, kRoundTripDegrees);
        EXPECT_NEAR(latitude, points[i].second, kRoundTripDegrees);
    }
}

}  // namespace
