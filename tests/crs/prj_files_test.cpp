/*
 * Checks the engine on real .prj files against two references: GDAL for the elements read from the
 * text, and PROJ's cs2cs for converted coordinates. SetUp loads the text, the system and the four
 * corners of the shapefile's bounding box before each test, and both tests work from these. The
 * corner test needs a geographic and a projected system; it takes one from the file and derives
 * the other from the same text, so no datum change comes in.
 */
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "crs/transform_point.h"
#include "crs/transverse_mercator_projection.h"
#include "crs_test_texts.h"
#include "cs2cs.h"

namespace {

// Tolerances for the comparison with cs2cs, in the units of plane and geographic coordinates.
constexpr double kMetres = 0.002;
constexpr double kDegrees = 2e-8;  // about 2 mm on the ground

std::string dataPath(const std::string& name) {
    return std::string(CORVANE_TEST_DATA) + "/vector/" + name;
}

// A file that cannot be opened gives an empty string, which SetUp rejects.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The corners of the data: the bounding box of the shapefile's header.
std::vector<XY> shapefileCorners(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[100] = {};
    // The main header of a shapefile is 100 bytes long; a missing or shorter file gives no
    // corners, and SetUp fails on their count.
    if (!in.read(header, sizeof header)) return {};
    double box[4];  // minimum x, minimum y, maximum x, maximum y (little-endian)
    // The four doubles fill bytes 36 to 67. Offset 36 is not a multiple of 8, so they are copied
    // out instead of being read through a double pointer. The bytes are taken as they are, which
    // needs a little-endian machine.
    std::memcpy(box, header + 36, sizeof box);
    return {{box[0], box[1]}, {box[2], box[3]}, {box[0], box[3]}, {box[2], box[1]}};
}

// The file's own GEOGCS[...] text, brackets balanced.
std::string geographicPart(const std::string& text) {
    const std::size_t start = text.find("GEOGCS[");
    int depth = 0;
    // Without a GEOGCS the start is npos and the loop never runs. In GEOGCS["a",UNIT["b",1]] the
    // depth goes 1, 2, 1, 0, and the text ends with the bracket that brings it to 0.
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '[') ++depth;
        if (text[i] == ']' && --depth == 0) return text.substr(start, i + 1 - start);
    }
    return std::string();
}

// What GDAL reads from the same text.
struct GdalReading {
    bool projected = false;
    double semimajor = 0;
    double inverseflattening = 0;
    double angularFactor = 0;
    double primeMeridian = 0;
    // This field and those below are filled for a projected system only.
    double linearFactor = 0;
    std::string projection;
    double centralMeridian = 0;
    double latitudeOfOrigin = 0;
    double scaleFactor = 0;
    double falseEasting = 0;
    double falseNorthing = 0;
};

bool readWithGdal(const std::string& text, GdalReading& reading) {
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    const bool read = OSRSetFromUserInput(srs, text.c_str()) == OGRERR_NONE;
    if (read) {
        OGRErr error = OGRERR_NONE;
        reading.projected = OSRIsProjected(srs);
        reading.semimajor = OSRGetSemiMajor(srs, &error);
        reading.inverseflattening = OSRGetInvFlattening(srs, &error);
        reading.angularFactor = OSRGetAngularUnits(srs, nullptr);
        reading.primeMeridian = OSRGetPrimeMeridian(srs, nullptr);
        if (reading.projected) {
            const char* projection = OSRGetAttrValue(srs, "PROJECTION", 0);
            // The attribute belongs to srs, so it is copied before srs is destroyed; a null
            // becomes an empty name.
            reading.projection = projection ? projection : "";
            reading.linearFactor = OSRGetLinearUnits(srs, nullptr);
            // The third argument stands in for a parameter the text leaves out: 1 for the scale
            // factor, 0 for the others.
            reading.centralMeridian = OSRGetProjParm(srs, SRS_PP_CENTRAL_MERIDIAN, 0, &error);
            reading.latitudeOfOrigin = OSRGetProjParm(srs, SRS_PP_LATITUDE_OF_ORIGIN, 0, &error);
            reading.scaleFactor = OSRGetProjParm(srs, SRS_PP_SCALE_FACTOR, 1, &error);
            reading.falseEasting = OSRGetProjParm(srs, SRS_PP_FALSE_EASTING, 0, &error);
            reading.falseNorthing = OSRGetProjParm(srs, SRS_PP_FALSE_NORTHING, 0, &error);
        }
    }
    OSRDestroySpatialReference(srs);
    return read;
}

class ProjectionFile : public testing::TestWithParam<const char*> {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a system
    // and four corners.
    void SetUp() override {
        text = readText(dataPath(std::string(GetParam()) + ".prj"));
        ASSERT_FALSE(text.empty());
        system.reset(KCoordinateReferenceSystem::fromWkt(text));
        ASSERT_TRUE(system);
        corners = shapefileCorners(dataPath(std::string(GetParam()) + ".shp"));
        ASSERT_EQ(corners.size(), 4u);
    }

    // The pointer is borrowed from system. A kind other than geographic is taken to be projected,
    // and the static_cast does not check it.
    const KGeographicCoordinateSystem* geographic() const {
        if (system->getCrsKind() == KCRS_Geographic) {
            return static_cast<const KGeographicCoordinateSystem*>(system.get());
        }
        return static_cast<const KProjectedCoordinateSystem*>(system.get())->getGeogCS();
    }

    std::string text;
    KRef<KCoordinateReferenceSystem> system;
    std::vector<XY> corners;
};

TEST_P(ProjectionFile, ReadsAsGdalDoes) {
    GdalReading gdal;
    ASSERT_TRUE(readWithGdal(text, gdal));
    EXPECT_EQ(system->getCrsKind(), gdal.projected ? KCRS_Projected : KCRS_Geographic);
    const KSpheroid* spheroid = geographic()->getDatum()->getSpheroid();
    EXPECT_DOUBLE_EQ(spheroid->getSemiMajor(), gdal.semimajor);
    EXPECT_DOUBLE_EQ(spheroid->getInverseFlattening(), gdal.inverseflattening);
    EXPECT_DOUBLE_EQ(geographic()->getUnit()->getFactor(), gdal.angularFactor);
    EXPECT_DOUBLE_EQ(geographic()->getPrimeMeridian()->getLongitude(), gdal.primeMeridian);
    // A geographic file has no projection to compare.
    if (!gdal.projected) return;

    // Every projected file in the list must therefore be a Transverse Mercator one.
    const auto* projection = dynamic_cast<const KTransverseMercatorProjection*>(system.get());
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(gdal.projection, projection->getProjection());
    EXPECT_DOUBLE_EQ(projection->getUnit()->getFactor(), gdal.linearFactor);
    EXPECT_DOUBLE_EQ(projection->getCentralMeridian(), gdal.centralMeridian);
    EXPECT_DOUBLE_EQ(projection->getLatitudeOfOrigin(), gdal.latitudeOfOrigin);
    EXPECT_DOUBLE_EQ(projection->getScaleFactor(), gdal.scaleFactor);
    EXPECT_DOUBLE_EQ(projection->getFalseEasting(), gdal.falseEasting);
    EXPECT_DOUBLE_EQ(projection->getFalseNorthing(), gdal.falseNorthing);
}

// A projected file's corners go to its own geographic system; a geographic
// file's corners go to the Transverse Mercator zone (6 degrees wide) around
// each, on the file's own datum. Both ways agree with PROJ given the same
// texts.
TEST_P(ProjectionFile, CornersConvertAsProjDoes) {
    REQUIRE_PEER_TOOLS("cs2cs");
    const std::string geographicText = geographicPart(text);
    ASSERT_FALSE(geographicText.empty());

    for (const XY& corner : corners) {
        SCOPED_TRACE(testing::Message() << corner.first << " " << corner.second);
        std::string planeText = text;
        // Shares the file's system; the reset below replaces only this reference and leaves system
        // as it is.
        KRef<KCoordinateReferenceSystem> plane(system);
        XY geographicCorner = corner;
        if (system->getCrsKind() == KCRS_Geographic) {
            // Longitude -74.5 gives floor(105.5 / 6) + 1 = 18. Longitude 180 would give 61, so it
            // is held at 60.
            const double zone = std::min(std::floor((corner.first + 180) / 6) + 1, 60.0);
            // Zone 18 gets the central meridian 18 * 6 - 183 = -75. South of the equator a false
            // northing of 10000000 keeps y positive.
            planeText = transverseMercatorWkt(geographicText, zone * 6 - 183, 0, 0.9996, 500000,
                                              corner.second < 0 ? 10000000 : 0);
            plane.reset(KCoordinateReferenceSystem::fromWkt(planeText));
            ASSERT_TRUE(plane);
        } else {
            const std::vector<XY> expected = runCs2cs(planeText, geographicText, {corner});
            ASSERT_EQ(expected.size(), 1u);
            // Taken from cs2cs and not from the engine, so an error in the engine's inverse cannot
            // carry over into the forward check.
            geographicCorner = expected[0];
            double longitude = 0;
            double latitude = 0;
            ASSERT_EQ(transformPoint(corner.first, corner.second, system.get(), geographic(),
                                     longitude, latitude),
                      1);
            EXPECT_NEAR(longitude, expected[0].first, kDegrees);
            EXPECT_NEAR(latitude, expected[0].second, kDegrees);
        }

        const std::vector<XY> expected = runCs2cs(geographicText, planeText, {geographicCorner});
        ASSERT_EQ(expected.size(), 1u);
        double x = 0;
        double y = 0;
        ASSERT_EQ(transformPoint(geographicCorner.first, geographicCorner.second, geographic(),
                                 plane.get(), x, y),
                  1);
        EXPECT_NEAR(x, expected[0].first, kMetres);
        EXPECT_NEAR(y, expected[0].second, kMetres);
    }
}

// Each name stands for a .prj and a .shp in the data folder, and also ends the test's name, so it
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RealFiles, ProjectionFile,
                         testing::Values("NY8_utm18", "nc", "us_counties", "us_state_outlines",
                                         "ne_countries_110m", "ne_country_points_110m",
                                         "esri_cities", "storms_xyz", "world_zh_utf8"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
