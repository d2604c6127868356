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
constexpr double kRoundTripDegrees = 2e-8;

struct Ellipsoid {
    const char* name;
    double semimajor;
    double inverseflattening;
};

constexpr Ellipsoid kWgs84{"WGS84", 6378137.0, 298.257223563};
constexpr Ellipsoid kKrassowsky{"Krassowsky", 6378245.0, 298.3};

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

void PrintTo(const Ellipsoid& ellipsoid, std::ostream* out) {
    *out << ellipsoid.name;
}
void PrintTo(const Grid& grid, std::ostream* out) {
    *out << grid.name;
}

const Grid kGrids[] = {
    {"GaussKrugerZone20", "Gauss_Kruger", 117, 0, 1, 20500000, 0, 1},
    {"UTM33N", "Transverse_Mercator", 15, 0, 0.9996, 500000, 0, 1},
    {"UTM56S", "Transverse_Mercator", 153, 0, 0.9996, 500000, 10000000, -1},
    {"OriginAt49", "Transverse_Mercator", -2, 49, 0.9996012717, 400000, -100000, 1},
};

KProjectedCoordinateSystem* readProjection(const std::string& text) {
    return KProjectedCoordinateSystem::fromWkt(text);
}

// Points up to 3 degrees either side of the central meridian, latitudes 0 to 80.
std::vector<XY> gridPoints(const Grid& grid) {
    std::vector<XY> points;
    for (double offset : {-3.0, -1.5, 0.0, 0.5, 2.0, 3.0}) {
        for (double latitude : {0.0, 15.0, 30.0, 45.0, 49.0, 60.0, 70.0, 80.0}) {
            points.emplace_back(grid.centralMeridian + offset, grid.hemisphere * latitude);
        }
    }
    return points;
}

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
    if (!haveCs2cs()) GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    const auto& [ellipsoid, grid] = GetParam();
    KRef<KProjectedCoordinateSystem> projection(readProjection(
        transverseMercatorWkt(geographicWkt(ellipsoid.semimajor, ellipsoid.inverseflattening),
                              grid.centralMeridian, grid.latitudeOfOrigin, grid.scaleFactor,
                              grid.falseEasting, grid.falseNorthing, grid.projection)));
    ASSERT_TRUE(projection);

    const std::vector<XY> points = gridPoints(grid);
    const std::vector<XY> expected =
        runCs2cs(longLatString(ellipsoid), projString(ellipsoid, grid), points);
    ASSERT_EQ(expected.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "lon " << points[i].first << " lat " << points[i].second);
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

        // PROJ's exact plane coordinates come back to the input as well.
        projection->inverse(expected[i].first, expected[i].second, nullptr, longitude, latitude,
                            nullptr);
        EXPECT_NEAR(longitude, points[i].first, kRoundTripDegrees);
        EXPECT_NEAR(latitude, points[i].second, kRoundTripDegrees);
    }
}

INSTANTIATE_TEST_SUITE_P(EllipsoidsAndGrids, TransverseMercatorAgainstProj,
                         testing::Combine(testing::Values(kWgs84, kKrassowsky),
                                          testing::ValuesIn(kGrids)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
