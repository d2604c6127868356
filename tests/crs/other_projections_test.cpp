// Projections the engine does not compute itself, the dialects GDAL writes,
// datum changes and points outside a projection's domain, against PROJ's
// own cs2cs.

#include <gtest/gtest.h>

#include <cmath>

#include "crs/crs_transform.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/transform_point.h"
#include "crs/transverse_mercator_projection.h"
#include "cs2cs.h"

namespace {

// As GDAL writes them into shapefiles' .prj files (ESRI), as it writes WKT1
// elsewhere (authorities, axes northing first), and as WKT2.
constexpr const char* kNorthCarolinaLcc =
    R"wkt(PROJCS["NAD_1983_StatePlane_North_Carolina_FIPS_3200",GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",609601.22],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",-79.0],PARAMETER["Standard_Parallel_1",36.1666666666667],PARAMETER["Standard_Parallel_2",34.3333333333333],PARAMETER["Latitude_Of_Origin",33.75],UNIT["Meter",1.0]])wkt";
// The axes are declared northing first, but the tests expect x to be the easting all the same: the
// centre (10, 52) must give x = 4321000 and y = 3210000.
constexpr const char* kEuropeLaea =
    R"wkt(PROJCS["ETRS89-extended / LAEA Europe",GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",SPHEROID["GRS 1980",6378137,298.257222101,AUTHORITY["EPSG","7019"]],AUTHORITY["EPSG","6258"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AUTHORITY["EPSG","4258"]],PROJECTION["Lambert_Azimuthal_Equal_Area"],PARAMETER["latitude_of_center",52],PARAMETER["longitude_of_center",10],PARAMETER["false_easting",4321000],PARAMETER["false_northing",3210000],UNIT["metre",1,AUTHORITY["EPSG","9001"]],AXIS["Northing",NORTH],AXIS["Easting",EAST],AUTHORITY["EPSG","3035"]])wkt";
// In WKT2 the projection is a METHOD inside a CONVERSION, the parameters have longer names, and
// each carries its own unit.
constexpr const char* kConusAlbers =
    R"wkt(PROJCRS["NAD83 / Conus Albers",BASEGEOGCRS["NAD83",DATUM["North American Datum 1983",ELLIPSOID["GRS 1980",6378137,298.257222101,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],ID["EPSG",4269]],CONVERSION["Conus Albers",METHOD["Albers Equal Area",ID["EPSG",9822]],PARAMETER["Latitude of false origin",23,ANGLEUNIT["degree",0.0174532925199433],ID["EPSG",8821]],PARAMETER["Longitude of false origin",-96,ANGLEUNIT["degree",0.0174532925199433],ID["EPSG",8822]],PARAMETER["Latitude of 1st standard parallel",29.5,ANGLEUNIT["degree",0.0174532925199433],ID["EPSG",8823]],PARAMETER["Latitude of 2nd standard parallel",45.5,ANGLEUNIT["degree",0.0174532925199433],ID["EPSG",8824]],PARAMETER["Easting at false origin",0,LENGTHUNIT["metre",1],ID["EPSG",8826]],PARAMETER["Northing at false origin",0,LENGTHUNIT["metre",1],ID["EPSG",8827]]],CS[Cartesian,2],AXIS["easting (X)",east,ORDER[1],LENGTHUNIT["metre",1]],AXIS["northing (Y)",north,ORDER[2],LENGTHUNIT["metre",1]],ID["EPSG",5070]])wkt";
// The same zone as kUtm18 below, written as WKT2.
constexpr const char* kUtm18Wkt2 =
    R"wkt(PROJCRS["WGS 84 / UTM zone 18N",BASEGEOGCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],ID["EPSG",4326]],CONVERSION["UTM zone 18N",METHOD["Transverse Mercator",ID["EPSG",9807]],PARAMETER["Latitude of natural origin",0,ANGLEUNIT["degree",0.0174532925199433]],PARAMETER["Longitude of natural origin",-75,ANGLEUNIT["degree",0.0174532925199433]],PARAMETER["Scale factor at natural origin",0.9996,SCALEUNIT["unity",1]],PARAMETER["False easting",500000,LENGTHUNIT["metre",1]],PARAMETER["False northing",0,LENGTHUNIT["metre",1]]],CS[Cartesian,2],AXIS["(E)",east,ORDER[1],LENGTHUNIT["metre",1]],AXIS["(N)",north,ORDER[2],LENGTHUNIT["metre",1]],ID["EPSG",32618]])wkt";
// Spherical Mercator on the semi-major axis: x is 6378137 times the longitude in radians, and y
// grows without bound towards the poles.
constexpr const char* kWebMercator =
    R"wkt(PROJCS["WGS_1984_Web_Mercator_Auxiliary_Sphere",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Mercator_Auxiliary_Sphere"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",0.0],PARAMETER["Standard_Parallel_1",0.0],PARAMETER["Auxiliary_Sphere_Type",0.0],UNIT["Meter",1.0]])wkt";
// Centred on the South Pole and true to scale at 71 degrees south. The opposite pole has no finite
// image.
constexpr const char* kSouthPolar =
    R"wkt(PROJCS["WGS_1984_Antarctic_Polar_Stereographic",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Stereographic_South_Pole"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",0.0],PARAMETER["Standard_Parallel_1",-71.0],UNIT["Meter",1.0]])wkt";
// This text, kNad27 and kUtm17 hold no single quote. That matters for a text given to runCs2cs,
// which wraps WKT in single quotes for the shell and replaces a text containing one with nothing.
constexpr const char* kWgs84 =
    R"wkt(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])wkt";
// Carries no TOWGS84, so the shift to another datum has to come from PROJ's own data.
constexpr const char* kNad27 =
    R"wkt(GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",SPHEROID["Clarke_1866",6378206.4,294.978698213898]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])wkt";
// Differs from kUtm18 in name and central meridian only: 17 * 6 - 183 = -81, against -75 for zone
// 18.
constexpr const char* kUtm17 =
    R"wkt(PROJCS["WGS_1984_UTM_Zone_17N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",-81.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])wkt";
constexpr const char* kUtm18 =
    R"wkt(PROJCS["WGS_1984_UTM_Zone_18N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",-75.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])wkt";

// EXPECT rather than ASSERT, because gtest allows ASSERT only in functions that return void. The
// KRef comes back empty after a failed parse, so a test that goes on to use the system checks it
// first where a failure is likely.
KRef<KCoordinateReferenceSystem> read(const char* text) {
    KRef<KCoordinateReferenceSystem> system(KCoordinateReferenceSystem::fromWkt(text));
    EXPECT_TRUE(system) << text;
    return system;
}

// Gives null for a geographic system and also for an empty reference, so one
// ASSERT_TRUE(projected(system)) covers both a failed parse and the wrong kind. The pointer is
// borrowed: the KRef must outlive it.
const KProjectedCoordinateSystem* projected(const KRef<KCoordinateReferenceSystem>& system) {
    return dynamic_cast<const KProjectedCoordinateSystem*>(system.get());
}

// One projection described twice, as WKT for the engine and as a PROJ string for cs2cs. Nothing
// checks that the two agree, so a changed parameter has to be changed in both. The points must lie
// inside the projection's domain, since each is converted there and back.
struct ProjectionCase {
    const char* label;
    const char* wkt;
    // The cases below expect 0 for a projection the engine does not compute itself, and KPROJ_UTM
    // for the Transverse Mercator one.
    int projectionKind;
    const char* projString;  // the same projection for cs2cs
    // A PROJ ellipsoid name for the longitude/latitude source. It must be the ellipsoid of the
    // WKT, so that cs2cs applies the projection alone, with no change of ellipsoid mixed in.
    const char* ellipsoid;
    std::vector<XY> points;  // longitude, latitude
};

// Holds nothing; it only gives TEST_P its parameter type. The plain TESTs of the same suite name
// further down do not use it, as TEST derives from testing::Test.
class KeptProjection : public testing::TestWithParam<ProjectionCase> {};

// Each text reads as a projected system that converts as PROJ does, both
// ways.
TEST_P(KeptProjection, ConvertsAsProjDoes) {
    const ProjectionCase& c = GetParam();
    KRef<KCoordinateReferenceSystem> system = read(c.wkt);
    ASSERT_TRUE(projected(system));
    EXPECT_EQ(projected(system)->getProjectionKind(), c.projectionKind);
    EXPECT_TRUE(projected(system)->canConvert());
    // The checks above need no cs2cs, so they stand before this line.
    REQUIRE_PEER_TOOLS("cs2cs");
    const std::vector<XY> expected =
        runCs2cs(std::string("+proj=longlat +ellps=") + c.ellipsoid, c.projString, c.points);
    // runCs2cs returns either one result per point or none, so this stops the test before the loop
    // indexes an empty vector.
    ASSERT_EQ(expected.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        double x = 0, y = 0;
        projected(system)->forward(c.points[i].first, c.points[i].second, nullptr, x, y, nullptr);
        // In metres, so the two may differ by a millimetre.
        EXPECT_NEAR(x, expected[i].first, 1e-3);
        EXPECT_NEAR(y, expected[i].second, 1e-3);
        double longitude = 0, latitude = 0;
        // Starts from the x and y just computed, not from those of cs2cs, which makes this a round
        // trip through the engine. The 1e-8 degrees allowed are about a millimetre.
        projected(system)->inverse(x, y, nullptr, longitude, latitude, nullptr);
        EXPECT_NEAR(longitude, c.points[i].first, 1e-8);
        EXPECT_NEAR(latitude, c.points[i].second, 1e-8);
    }
}

// The label becomes the end of the test's name, as in
// Dialects/KeptProjection.ConvertsAsProjDoes/LccEsri, so gtest needs it unique and made of
// letters, digits and underscores. The first point of each case lies on the central meridian,
// where x must equal the false easting: 609601.22 for LccEsri, 500000 for the UTM case. The other
// points lie to its sides, where the formulas matter more.
INSTANTIATE_TEST_SUITE_P(
    Dialects, KeptProjection,
    testing::Values(
        ProjectionCase{"LccEsri",
                       kNorthCarolinaLcc,
                       0,
                       "+proj=lcc +lat_1=36.1666666666667 +lat_2=34.3333333333333 +lat_0=33.75 "
                       "+lon_0=-79 +x_0=609601.22 +y_0=0",
                       "GRS80",
                       {{-79, 35.5}, {-84.3, 35.0}, {-75.5, 36.5}}},
        ProjectionCase{"LaeaWkt1NorthingFirst",
                       kEuropeLaea,
                       0,
                       "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000",
                       "GRS80",
                       {{10, 52}, {-9.1, 38.7}, {24.9, 60.2}}},
        ProjectionCase{"AlbersWkt2",
                       kConusAlbers,
                       0,
                       "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5",
                       "GRS80",
                       {{-96, 23}, {-122.4, 37.8}, {-70.2, 43.7}}},
        ProjectionCase{"TransverseMercatorWkt2",
                       kUtm18Wkt2,
                       KPROJ_UTM,
                       "+proj=utm +zone=18",
                       "WGS84",
                       {{-75, 40}, {-77.5, 42.1}}}),
    [](const testing::TestParamInfo<ProjectionCase>& info) { return info.param.label; });

// A projection the engine does not compute keeps its name, parameters and
// text, and writes the text back as it read it.
TEST(KeptProjection, KeepsNameParametersAndText) {
    KRef<KCoordinateReferenceSystem> system = read(kNorthCarolinaLcc);
    ASSERT_TRUE(projected(system));
    EXPECT_STREQ(system->getName(), "NAD_1983_StatePlane_North_Carolina_FIPS_3200");
    EXPECT_EQ(projected(system)->getProjection(), "Lambert_Conformal_Conic");
    // Two false origins, one meridian, two standard parallels and one latitude of origin; the UNIT
    // is not counted.
    ASSERT_EQ(projected(system)->getParameterCount(), 6);
    EXPECT_DOUBLE_EQ(projected(system)->findParameter("Central_Meridian")->getValue(), -79.0);
    // Compares the whole text, so numbers must come back as they were written, 6378137.0 with its
    // decimal and not as 6378137.
    EXPECT_EQ(system->toWkt(), kNorthCarolinaLcc);
    KRef<KCoordinateReferenceSystem> again = read(system->toWkt().c_str());
    EXPECT_TRUE(again->isSame(system.get()));
    // The same parameters under another projection name are another system.
    std::string renamed = kNorthCarolinaLcc;
    // 23 is the length of "Lambert_Conformal_Conic"; a different search text needs its own length
    // here. The name occurs once, in PROJECTION, so nothing else changes.
    renamed.replace(renamed.find("Lambert_Conformal_Conic"), 23, "Albers");
    KRef<KCoordinateReferenceSystem> albers = read(renamed.c_str());
    EXPECT_FALSE(albers->isSame(system.get()));

    // WKT2 texts read into the engine's element model and keep their text.
    KRef<KCoordinateReferenceSystem> utm = read(kUtm18Wkt2);
    // WKT2 calls these values "Longitude of natural origin" and "Scale factor at natural origin".
    // The getters below show that they arrive in the same fields as the WKT1 parameters.
    const auto* tm = dynamic_cast<const KTransverseMercatorProjection*>(utm.get());
    ASSERT_TRUE(tm);
    EXPECT_DOUBLE_EQ(tm->getCentralMeridian(), -75);
    EXPECT_DOUBLE_EQ(tm->getScaleFactor(), 0.9996);
    EXPECT_EQ(utm->getSourceWkt(), kUtm18Wkt2);
    // KWktObject::fromWkt has a more general return type, so the cast has to establish that a
    // geographic system was read.
    KRef<KWktObject> geographic(KWktObject::fromWkt(
        R"wkt(GEOGCRS["NAD27",DATUM["North American Datum 1927",ELLIPSOID["Clarke 1866",6378206.4,294.978698213898,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],CS[ellipsoidal,2],AXIS["geodetic latitude (Lat)",north,ORDER[1],ANGLEUNIT["degree",0.0174532925199433]],AXIS["geodetic longitude (Lon)",east,ORDER[2],ANGLEUNIT["degree",0.0174532925199433]],ID["EPSG",4267]])wkt"));
    ASSERT_TRUE(dynamic_cast<KGeographicCoordinateSystem*>(geographic.get()));
    KRef<KCoordinateReferenceSystem> nad27 = read(kNad27);
    // The names of the datum and of the system differ between the two texts, and the WKT2 one
    // lists latitude first. They are still the same system, as ellipsoid, prime meridian and unit
    // agree.
    EXPECT_TRUE(nad27->isSame(dynamic_cast<KGeographicCoordinateSystem*>(geographic.get())));
}

// A text PROJ does not accept is kept, but converts nothing.
TEST(KeptProjection, TextProjRefusesConvertsNothing) {
    std::string text = kNorthCarolinaLcc;
    // Only the method name becomes unknown. The text stays well formed, so it must still read as a
    // projected system.
    text.replace(text.find("Lambert_Conformal_Conic"), 23, "No_Such_Projection");
    KRef<KCoordinateReferenceSystem> system = read(text.c_str());
    ASSERT_TRUE(projected(system));
    EXPECT_FALSE(projected(system)->canConvert());
    double x = 0, y = 0;
    // No status comes back from forward; the failure shows in the outputs. They start at 0, so a
    // call that left them alone would fail the two checks below.
    projected(system)->forward(-79, 35, nullptr, x, y, nullptr);
    EXPECT_FALSE(std::isfinite(x));
    EXPECT_FALSE(std::isfinite(y));

    KRef<KCoordinateReferenceSystem> map = read(kWgs84);
    KCrsTransform transform(system.get(), map.get());
    EXPECT_FALSE(transform.isUsable());
    // The message has to name the system at fault, so that a user can tell which of the two cannot
    // be converted.
    EXPECT_NE(transform.getProblem().find("NAD_1983_StatePlane_North_Carolina"), std::string::npos)
        << transform.getProblem();
    double xs[] = {600000, 700000};
    double ys[] = {100000, 200000};
    // The return value counts the points that could not be converted. An unusable transform may
    // still be called and loses all of them, here 2 of 2.
    EXPECT_EQ(transform.convert(xs, ys, 2), 2);
}

// Two different projections convert through geographic coordinates, not
// only by their units.
TEST(TransformPoint, BetweenProjectionsGoesThroughGeographic) {
    REQUIRE_PEER_TOOLS("cs2cs");
    KRef<KCoordinateReferenceSystem> zone18 = read(kUtm18);
    KRef<KCoordinateReferenceSystem> zone17 = read(kUtm17);
    // Eastings and northings in zone 18. Both zones are in metres, so a conversion by units alone
    // would hand back 450000 unchanged, while zone 17 measures from a meridian six degrees further
    // west.
    const std::vector<XY> points = {{450000, 4700000}, {620000, 4500000}};
    // Only the ellipsoid is named on both sides, so cs2cs has no datum change to make.
    const std::vector<XY> expected =
        runCs2cs("+proj=utm +zone=18 +ellps=WGS84", "+proj=utm +zone=17 +ellps=WGS84", points);
    ASSERT_EQ(expected.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        double x = 0, y = 0;
        ASSERT_EQ(
            transformPoint(points[i].first, points[i].second, zone18.get(), zone17.get(), x, y), 1);
        // Seven degrees off the central meridian the engine's series is
        // still within a few centimetres.
        EXPECT_NEAR(x, expected[i].first, 0.05);
        EXPECT_NEAR(y, expected[i].second, 0.05);
        KCrsTransform transform(zone18.get(), zone17.get());
        // Works on copies because convert overwrites its arguments.
        double bx = points[i].first, by = points[i].second;
        EXPECT_EQ(transform.convert(&bx, &by, 1), 0);
        // EXPECT_DOUBLE_EQ allows a difference of 4 units in the last place, so the array
        // conversion and transformPoint must reach practically the same numbers, not just close
        // ones.
        EXPECT_DOUBLE_EQ(bx, x);
        EXPECT_DOUBLE_EQ(by, y);
    }
}

// A datum change goes through PROJ's best installed transformation, as
// cs2cs makes it; it moves points by tens of metres.
TEST(CrsTransform, ChangesDatumAsProjDoes) {
    REQUIRE_PEER_TOOLS("cs2cs");
    KRef<KCoordinateReferenceSystem> nad27 = read(kNad27);
    KRef<KCoordinateReferenceSystem> zone17 = read(kUtm17);
    const std::vector<XY> points = {{-80.5, 35.2}, {-78.6, 35.8}, {-83.9, 35.1}};
    // Here cs2cs gets the same WKT texts as the engine instead of PROJ strings, so both sides
    // start from the same datum names.
    const std::vector<XY> expected = runCs2cs(kNad27, kUtm17, points);
    ASSERT_EQ(expected.size(), points.size());
    KCrsTransform transform(nad27.get(), zone17.get());
    ASSERT_TRUE(transform.isUsable());
    // No complaint is expected when PROJ knows a transformation between the two datums; compare
    // UnknownDatumConvertsWithoutShift, where the transform is usable but reports one.
    EXPECT_EQ(transform.getProblem(), "");
    for (std::size_t i = 0; i < points.size(); ++i) {
        double x = points[i].first, y = points[i].second;
        ASSERT_EQ(transform.convert(&x, &y, 1), 0);
        // A centimetre, far below the size of the datum change itself.
        EXPECT_NEAR(x, expected[i].first, 0.01);
        EXPECT_NEAR(y, expected[i].second, 0.01);
        double plainX = 0, plainY = 0;
        // Projects the NAD27 longitude and latitude as if they were already on WGS 84. The result
        // must lie more than 10 m away from the converted point, which shows that a shift was
        // really made.
        projected(zone17)->forward(points[i].first, points[i].second, nullptr, plainX, plainY,
                                   nullptr);
        EXPECT_GT(std::hypot(x - plainX, y - plainY), 10.0);
    }
}

// A datum given with its shift to WGS 84 (TOWGS84, as GDAL writes WKT1)
// reads as the engine's geographic system, and converts with that shift.
TEST(CrsTransform, DatumShiftOfTheTextIsApplied) {
    // The seven TOWGS84 values are three translations in metres, three rotations in seconds of arc
    // and a scale difference in parts per million. The same numbers are repeated in the +towgs84
    // option below and must stay equal to these.
    constexpr const char* dhdn =
        R"wkt(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,299.1528128,AUTHORITY["EPSG","7004"]],TOWGS84[598.1,73.7,418.2,0.202,0.045,-2.455,6.7],AUTHORITY["EPSG","6314"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AUTHORITY["EPSG","4314"]])wkt";
    KRef<KCoordinateReferenceSystem> germany = read(dhdn);
    ASSERT_TRUE(dynamic_cast<KGeographicCoordinateSystem*>(germany.get()));
    // The name is expected as the text spells it, underscores included.
    EXPECT_EQ(KDatumName(germany.get()), "Deutsches_Hauptdreiecksnetz");
    KRef<KCoordinateReferenceSystem> wgs84 = read(kWgs84);
    KCrsTransform transform(germany.get(), wgs84.get());
    ASSERT_TRUE(transform.isUsable());
    EXPECT_EQ(transform.getProblem(), "");
    double x = 9.0, y = 50.0;
    ASSERT_EQ(transform.convert(&x, &y, 1), 0);
    // About a hundred metres: a thousandth of a degree or more.
    EXPECT_GT(std::hypot(x - 9.0, y - 50.0), 1e-3);
    // Stands this late so that the checks above also run without cs2cs.
    REQUIRE_PEER_TOOLS("cs2cs");
    const std::vector<XY> expected =
        runCs2cs("+proj=longlat +ellps=bessel +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7",
                 "+proj=longlat +datum=WGS84", {{9.0, 50.0}});
    ASSERT_EQ(expected.size(), 1u);
    // 1e-7 degree is about a centimetre on the ground.
    EXPECT_NEAR(x, expected[0].first, 1e-7);
    EXPECT_NEAR(y, expected[0].second, 1e-7);
}

// A datum PROJ cannot relate to the other: converted without a shift, and
// the problem names both datums.
TEST(CrsTransform, UnknownDatumConvertsWithoutShift) {
    KRef<KCoordinateReferenceSystem> unknown = read(
        R"wkt(GEOGCS["GCS_Island",DATUM["D_Island_1950",SPHEROID["International_1924",6378388.0,297.0]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])wkt");
    KRef<KCoordinateReferenceSystem> wgs84 = read(kWgs84);
    KCrsTransform transform(unknown.get(), wgs84.get());
    // Usable although there is a problem to report: here the text of getProblem is a warning,
    // while for a projection PROJ refuses it goes with isUsable being false.
    ASSERT_TRUE(transform.isUsable());
    EXPECT_NE(transform.getProblem().find("D_Island_1950"), std::string::npos);
    EXPECT_NE(transform.getProblem().find("D_WGS_1984"), std::string::npos);
    double x = 12.5, y = 41.9;
    // Returns 0, as a missing datum shift does not count as a lost point.
    EXPECT_EQ(transform.convert(&x, &y, 1), 0);
    // Changing the ellipsoid about the same centre leaves the longitude alone but can move the
    // latitude a little. Hence the wider tolerance for y, where 1e-3 degree is about 111 m.
    EXPECT_NEAR(x, 12.5, 1e-6);
    EXPECT_NEAR(y, 41.9, 1e-3);
}

// Points outside a projection's domain are lost one by one; the others
// convert.
TEST(CrsTransform, PointsOutsideTheDomainAreLost) {
    KRef<KCoordinateReferenceSystem> wgs84 = read(kWgs84);
    KRef<KCoordinateReferenceSystem> mercator = read(kWebMercator);
    KRef<KCoordinateReferenceSystem> polar = read(kSouthPolar);
    KCrsTransform toMercator(wgs84.get(), mercator.get());
    // Three points on one meridian. Only the first is on the globe: latitudes 95 and -91 lie
    // beyond the poles.
    double xs[] = {10, 10, 10};
    double ys[] = {45, 95, -91};
    EXPECT_EQ(toMercator.convert(xs, ys, 3), 2);
    EXPECT_TRUE(std::isfinite(xs[0]) && std::isfinite(ys[0]));
    // 6378137 * 10 * pi / 180 = 1113194.9.
    EXPECT_NEAR(xs[0], 1113194.9, 1);
    // A lost point keeps its place in the arrays and is marked by a value that is not finite, so
    // the indices of the others still hold.
    EXPECT_FALSE(std::isfinite(xs[1]));
    EXPECT_EQ(toMercator.getLostPoints(), 2);

    KCrsTransform toPolar(wgs84.get(), polar.get());
    // The first point is the North Pole, which this projection sends to infinity; the second lies
    // near its centre and converts.
    double px[] = {0, 30};
    double py[] = {90, -75};
    EXPECT_EQ(toPolar.convert(px, py, 2), 1);
    EXPECT_FALSE(std::isfinite(px[0]));
    EXPECT_TRUE(std::isfinite(px[1]) && std::isfinite(py[1]));
}

}  // namespace
