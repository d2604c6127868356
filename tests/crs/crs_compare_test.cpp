/*
 * Builds coordinate systems from short WKT texts and checks which pairs isSame and isSameUnit take
 * as equal, and what transformPoint makes of a point between two of them. The texts go through
 * read, and the tests hold the results in KRef. Two systems of one kind are expected to differ by
 * a unit scale alone, while a geographic and a projected one run the projection, with a direct
 * call of forward as the reference.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "crs/transform_point.h"
#include "crs/transverse_mercator_projection.h"
#include "crs_test_texts.h"

namespace {

// An angular unit's factor is its size in radians, a linear unit's its size in metres. The degree
// is pi/180 and the grad pi/200, so one grad is 0.9 degree, which the conversions below divide by.
constexpr const char* kDegree = R"(UNIT["Degree",0.0174532925199433])";
constexpr const char* kRadian = R"(UNIT["Radian",1.0])";
constexpr const char* kGrad = R"(UNIT["Grad",0.015707963267948967])";
constexpr const char* kMeter = R"(UNIT["Meter",1.0])";
constexpr const char* kFoot = R"(UNIT["Foot",0.3048])";

// EXPECT_NE records a failed parse with its text but does not stop the test, so null is still
// returned.
KCoordinateReferenceSystem* read(const std::string& text) {
    KCoordinateReferenceSystem* system = KCoordinateReferenceSystem::fromWkt(text);
    EXPECT_NE(system, nullptr) << text;
    return system;
}

// The false easting is written in the text's own linear unit. A caller that passes kFoot and wants
// the same origin must therefore pass 500000 / 0.3048.
KCoordinateReferenceSystem* utm18(const char* linearUnit = kMeter,
                                  const char* angularUnit = kDegree, double falseEasting = 500000) {
    return read(projectedWkt(geographicWkt(6378137, 298.257223563, angularUnit),
                             "Transverse_Mercator",
                             {{"False_Easting", falseEasting},
                              {"False_Northing", 0},
                              {"Central_Meridian", -75},
                              {"Scale_Factor", 0.9996},
                              {"Latitude_Of_Origin", 0}},
                             linearUnit));
}

TEST(CrsCompare, GeographicSystems) {
    KRef<KCoordinateReferenceSystem> wgs84(read(geographicWkt(6378137, 298.257223563)));
    KRef<KCoordinateReferenceSystem> renamed(read(
        R"(GEOGCS["Other",DATUM["Other",SPHEROID["Other",6378137,298.257223563]],PRIMEM["Zero",0],UNIT["Deg",0.0174532925199433]])"));
    KRef<KCoordinateReferenceSystem> grs80(read(geographicWkt(6378137, 298.257222101)));
    std::string parisText = geographicWkt(6378137, 298.257223563);
    // Must match the element geographicWkt writes, character for character; otherwise find gives
    // npos and replace throws.
    const std::string greenwich = R"(PRIMEM["Greenwich",0.0])";
    parisText.replace(parisText.find(greenwich), greenwich.size(), R"(PRIMEM["Paris",2.33722917])");
    KRef<KCoordinateReferenceSystem> paris(read(parisText));
    KRef<KCoordinateReferenceSystem> grads(read(geographicWkt(6378137, 298.257223563, kGrad)));
    KRef<KCoordinateReferenceSystem> projected(utm18());

    EXPECT_TRUE(wgs84->isSame(renamed.get()));
    EXPECT_FALSE(wgs84->isSame(grs80.get()));
    EXPECT_FALSE(wgs84->isSame(paris.get()));
    // Spheroid values are compared after multiplying by the angular unit.
    EXPECT_FALSE(wgs84->isSame(grads.get()));
    EXPECT_FALSE(wgs84->isSame(projected.get()));
    EXPECT_FALSE(wgs84->isSame(nullptr));

    // Only the unit counts here: another ellipsoid passes, another angular unit or another kind
    // does not.
    EXPECT_TRUE(wgs84->isSameUnit(grs80.get()));
    EXPECT_FALSE(wgs84->isSameUnit(grads.get()));
    EXPECT_FALSE(wgs84->isSameUnit(projected.get()));

    // A sphere compares equal to itself.
    KRef<KCoordinateReferenceSystem> sphere(read(geographicWkt(6371000, 0)));
    // WKT writes a sphere with inverse flattening 0, so a comparison that formed 1/0 on both sides
    // would subtract two infinities and get NaN.
    KRef<KCoordinateReferenceSystem> sphereAgain(read(geographicWkt(6371000, 0)));
    EXPECT_TRUE(sphere->isSame(sphereAgain.get()));
}

TEST(CrsCompare, ProjectedSystems) {
    KRef<KCoordinateReferenceSystem> utm(utm18());
    // The same five values in reverse order under the other name of the projection: parameters
    // must be matched by name, not by position.
    KRef<KCoordinateReferenceSystem> reordered(
        read(projectedWkt(geographicWkt(6378137, 298.257223563), "Gauss_Kruger",
                          {{"Latitude_Of_Origin", 0},
                           {"Scale_Factor", 0.9996},
                           {"Central_Meridian", -75},
                           {"False_Northing", 0},
                           {"False_Easting", 500000}})));
    // One metre of false easting is enough to make another system.
    KRef<KCoordinateReferenceSystem> shifted(utm18(kMeter, kDegree, 500001));
    KRef<KCoordinateReferenceSystem> fewer(
        read(projectedWkt(geographicWkt(6378137, 298.257223563), "Transverse_Mercator",
                          {{"False_Easting", 500000}, {"Central_Meridian", -75}})));
    KRef<KCoordinateReferenceSystem> otherEllipsoid(
        read(transverseMercatorWkt(geographicWkt(6378245, 298.3), -75, 0, 0.9996, 500000, 0)));
    KRef<KCoordinateReferenceSystem> feet(utm18(kFoot));
    KRef<KCoordinateReferenceSystem> geographic(read(geographicWkt(6378137, 298.257223563)));

    EXPECT_TRUE(utm->isSame(reordered.get()));
    EXPECT_FALSE(utm->isSame(shifted.get()));
    EXPECT_FALSE(utm->isSame(fewer.get()));
    EXPECT_FALSE(utm->isSame(otherEllipsoid.get()));
    EXPECT_FALSE(utm->isSame(geographic.get()));

    // For projected systems the linear unit decides, whatever the ellipsoid below it.
    EXPECT_TRUE(utm->isSameUnit(otherEllipsoid.get()));
    EXPECT_FALSE(utm->isSameUnit(feet.get()));
    EXPECT_FALSE(utm->isSameUnit(geographic.get()));
}

// The same projection in two units converts only the unit.
TEST(TransformPoint, SameKindConvertsOnlyUnits) {
    KRef<KCoordinateReferenceSystem> metres(utm18());
    // The same origin expressed in feet, so only the scale remains: 0.3048 m becomes 1 foot and
    // 3.048 m becomes 10.
    KRef<KCoordinateReferenceSystem> feet(utm18(kFoot, kDegree, 500000 / 0.3048));
    double x = 0;
    double y = 0;
    ASSERT_EQ(transformPoint(0.3048, 3.048, metres.get(), feet.get(), x, y), 1);
    EXPECT_NEAR(x, 1, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);

    KRef<KCoordinateReferenceSystem> degrees(read(geographicWkt(6378137, 298.257223563)));
    // The ellipsoid differs as well, yet 180 degrees must give exactly pi: no datum change is made
    // between two geographic systems here.
    KRef<KCoordinateReferenceSystem> radians(read(geographicWkt(6378245, 298.3, kRadian)));
    ASSERT_EQ(transformPoint(180, -90, degrees.get(), radians.get(), x, y), 1);
    EXPECT_NEAR(x, std::numbers::pi, 1e-14);
    EXPECT_NEAR(y, -std::numbers::pi / 2, 1e-14);

    // Marker values: a call with a null system must return 0 and leave both outputs as they were.
    x = 7;
    y = 8;
    EXPECT_EQ(transformPoint(1, 2, nullptr, radians.get(), x, y), 0);
    EXPECT_EQ(transformPoint(1, 2, degrees.get(), nullptr, x, y), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

// Between kinds the projection converts, in the units of both systems.
TEST(TransformPoint, AcrossKindsProjects) {
    KRef<KCoordinateReferenceSystem> feet(utm18(kFoot, kDegree, 500000 / 0.3048));
    KRef<KCoordinateReferenceSystem> grads(read(geographicWkt(6378137, 298.257223563, kGrad)));
    KRef<KCoordinateReferenceSystem> metres(utm18());
    const auto* projection = static_cast<KProjectedCoordinateSystem*>(metres.get());

    double xMetres = 0;
    double yMetres = 0;
    // The reference value, in degrees and metres, the units of this system.
    projection->forward(-74.5, 41.25, nullptr, xMetres, yMetres, nullptr);

    double x = 0;
    double y = 0;
    // Grads go in: -74.5 / 0.9 is about -82.78 and 41.25 / 0.9 about 45.83. Feet come out.
    ASSERT_EQ(transformPoint(-74.5 / 0.9, 41.25 / 0.9, grads.get(), feet.get(), x, y), 1);
    EXPECT_NEAR(x * 0.3048, xMetres, 1e-6);
    EXPECT_NEAR(y * 0.3048, yMetres, 1e-6);

    double longitude = 0;
    double latitude = 0;
    ASSERT_EQ(transformPoint(x, y, feet.get(), grads.get(), longitude, latitude), 1);
    // 2e-8 grad is 1.8e-8 degree, about 2 mm on the ground.
    EXPECT_NEAR(longitude, -74.5 / 0.9, 2e-8);
    EXPECT_NEAR(latitude, 41.25 / 0.9, 2e-8);
}

}  // namespace
