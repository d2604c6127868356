/*
 * Reads WKT elements into objects, checks the values they hold and writes them back as text. The
 * table-driven test sends single elements and whole systems through the generic reader and
 * compares the result with an exact expected text, then reads that text once more to show that it
 * no longer changes. The other tests call the typed readers for numeric values, projection
 * parameters, default values and very long texts. Numbers are rounded when written, so a written
 * text can differ from the one that was read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "crs/datum.h"
#include "crs/transverse_mercator_projection.h"
#include "crs_test_texts.h"

namespace {

// A file that cannot be opened yields an empty string, not an error, so the caller notices it only
// when reading the text gives no object. Binary mode keeps the bytes as they are on disk.
std::string readDataFile(const char* name) {
    std::ifstream in(std::string(CORVANE_TEST_DATA) + "/vector/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// One row of the table: the text to read, what the object must report about itself, and the exact
// text it must write. The label becomes part of the test name, so it may hold only letters, digits
// and underscores and must be unique.
struct ElementCase {
    const char* label;
    const char* text;
    int wktType;
    const char* className;
    const char* name;
    const char* written;
};

void PrintTo(const ElementCase& element, std::ostream* out) {
    *out << element.text;
}

// The expected texts show the rounding: 298.257223563 is written as 298.257224, while the degree
// gets 20 decimals, which spell out the stored double beyond the digits given. The Parameter row
// also has a space after its comma, which is accepted and not written back.
const ElementCase kElements[] = {
    {"AngularUnit", R"(UNIT["Degree",0.0174532925199433])", KWKT_AngularUnit, "KAngularUnit",
     "Degree", R"(UNIT["Degree",0.01745329251994329894])"},
    {"PrimeMeridian", R"(PRIMEM["Greenwich",0.0])", KWKT_PrimeMeridian, "KPrimeMeridian",
     "Greenwich", R"(PRIMEM["Greenwich",0.000000])"},
    {"Parameter", R"(PARAMETER["Scale_Factor", 0.9996])", KWKT_Parameter,
     "KProjectedCoordinateSystemParameter", "Scale_Factor",
     R"(PARAMETER["Scale_Factor",0.999600])"},
    {"Spheroid", R"(SPHEROID["WGS_1984",6378137.0,298.257223563])", KWKT_Spheroid, "KSpheroid",
     "WGS_1984", R"(SPHEROID["WGS_1984",6378137.000000,298.257224])"},
    {"Datum", R"(DATUM["D_Pulkovo_1942",SPHEROID["Krasovsky_1940",6378245.0,298.3]])", KWKT_Datum,
     "KDatum", "D_Pulkovo_1942",
     R"(DATUM["D_Pulkovo_1942",SPHEROID["Krasovsky_1940",6378245.000000,298.300000]])"},
    {"GeographicSystem",
     R"(GEOGCS["GCS_Pulkovo_1942",DATUM["D_Pulkovo_1942",SPHEROID["Krasovsky_1940",6378245.0,298.3]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])",
     KWKT_CoordinateSystem, "KGeographicCoordinateSystem", "GCS_Pulkovo_1942",
     R"(GEOGCS["GCS_Pulkovo_1942",DATUM["D_Pulkovo_1942",SPHEROID["Krasovsky_1940",6378245.000000,298.300000]],PRIMEM["Greenwich",0.000000],UNIT["Degree",0.01745329251994329894]])"},
    {"GaussKrugerSystem",
     R"(PROJCS["Pulkovo_1942_GK_Zone_20",GEOGCS["GCS_Pulkovo_1942",DATUM["D_Pulkovo_1942",SPHEROID["Krasovsky_1940",6378245.0,298.3]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Gauss_Kruger"],PARAMETER["False_Easting",20500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",117.0],PARAMETER["Scale_Factor",1.0],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])",
     KWKT_CoordinateSystem, "KGaussKruGerProjection", "Pulkovo_1942_GK_Zone_20",
     R"(PROJCS["Pulkovo_1942_GK_Zone_20",GEOGCS["GCS_Pulkovo_1942",DATUM["D_Pulkovo_1942",SPHEROID["Krasovsky_1940",6378245.000000,298.300000]],PRIMEM["Greenwich",0.000000],UNIT["Degree",0.01745329251994329894]],PROJECTION["Gauss_Kruger"],PARAMETER["False_Easting",20500000.000000],PARAMETER["False_Northing",0.000000],PARAMETER["Central_Meridian",117.000000],PARAMETER["Scale_Factor",1.000000],PARAMETER["Latitude_Of_Origin",0.000000],UNIT["Meter",1.000000]])"},
};

class WktElement : public testing::TestWithParam<ElementCase> {};

// Any element reads through KWktObject::fromWkt and writes back with 20
// decimals for angular units and 6 for every other number.
TEST_P(WktElement, ReadsAndWritesBack) {
    const ElementCase& element = GetParam();
    KRef<KWktObject> object(KWktObject::fromWkt(element.text));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getWktType(), element.wktType);
    // Class names are compared letter by letter, so the unusual capitals in the table's
    // KGaussKruGerProjection matter.
    EXPECT_STREQ(object->getClassName(), element.className);
    EXPECT_STREQ(object->getName(), element.name);
    EXPECT_EQ(object->toWkt(), element.written);

    // The second pass compares texts and not numbers, since the first writing may already have
    // rounded a value.
    KRef<KWktObject> again(KWktObject::fromWkt(object->toWkt()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toWkt(), element.written);
}

INSTANTIATE_TEST_SUITE_P(Elements, WktElement, testing::ValuesIn(kElements),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WktRead, ValuesOfTheElements) {
    KRef<KAngularUnit> degree(KAngularUnit::fromWkt(R"(UNIT["Degree",0.0174532925199433])"));
    ASSERT_TRUE(degree);
    EXPECT_EQ(degree->getFactor(), 0.0174532925199433);

    // Linear and angular units share the keyword UNIT, so here the class whose reader is called
    // decides which one results.
    KRef<KLinearUnit> foot(KLinearUnit::fromWkt(R"(UNIT["Foot_US",0.3048006096012192])"));
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->getWktType(), KWKT_LinearUnit);
    EXPECT_EQ(foot->getFactor(), 0.3048006096012192);
    // Six decimals shorten the factor 0.3048006096012192, so a foot read back from this text is
    // slightly different from the original.
    EXPECT_EQ(foot->toWkt(), R"(UNIT["Foot_US",0.304801])");

    KRef<KSpheroid> wgs84(KSpheroid::fromWkt(R"(SPHEROID["WGS_1984",6378137.0,298.257223563])"));
    ASSERT_TRUE(wgs84);
    const double a = 6378137.0;
    // The inverse flattening is a / (a - b), which gives b = a - a / 298.257223563, about
    // 6356752.314 m. The exact comparison below depends on computing it in this form.
    const double b = a - a / 298.257223563;
    EXPECT_EQ(wgs84->getSemiMajor(), a);
    EXPECT_EQ(wgs84->getSemiMinor(), b);
    EXPECT_EQ(wgs84->getInverseFlattening(), 298.257223563);
    EXPECT_DOUBLE_EQ(wgs84->getE2(), (a * a - b * b) / (a * a));
    EXPECT_DOUBLE_EQ(wgs84->getEp2(), (a * a - b * b) / (b * b));

    // Inverse flattening 0 stands for a sphere. It must not be used as a divisor: both axes are
    // equal and both eccentricities are 0.
    KRef<KSpheroid> sphere(KSpheroid::fromWkt(R"(SPHEROID["Sphere",6371000.0,0.0])"));
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->getSemiMinor(), 6371000.0);
    EXPECT_EQ(sphere->getE2(), 0);
    EXPECT_EQ(sphere->getEp2(), 0);

    KRef<KWktObject> primem(KWktObject::fromWkt(R"(PRIMEM["Paris",2.33722917])"));
    ASSERT_TRUE(primem);
    // static_cast checks nothing at run time, so the type has to be confirmed before the object is
    // treated as a prime meridian.
    ASSERT_EQ(primem->getWktType(), KWKT_PrimeMeridian);
    EXPECT_EQ(static_cast<KPrimeMeridian*>(primem.get())->getLongitude(), 2.33722917);
}

TEST(WktRead, ProjectedSystemTakesItsParameters) {
    const std::string text = readDataFile("NY8_utm18.prj");
    KRef<KProjectedCoordinateSystem> projected(KProjectedCoordinateSystem::fromWkt(text));
    ASSERT_TRUE(projected);
    EXPECT_EQ(projected->getProjection(), "Transverse_Mercator");
    EXPECT_EQ(projected->getProjectionKind(), KPROJ_UTM);
    EXPECT_EQ(projected->getCrsKind(), KCRS_Projected);
    EXPECT_STREQ(projected->getGeogCS()->getName(), "GCS_WGS_1984");
    EXPECT_STREQ(projected->getUnit()->getName(), "Meter");
    ASSERT_EQ(projected->getParameterCount(), 5);
    EXPECT_STREQ(projected->getParameter(4)->getName(), "Latitude_Of_Origin");
    // Five parameters have the indexes 0 to 4; the first index past the end answers null.
    EXPECT_EQ(projected->getParameter(5), nullptr);

    const auto* utm = static_cast<KTransverseMercatorProjection*>(projected.get());
    EXPECT_EQ(utm->getCentralMeridian(), -75);
    EXPECT_EQ(utm->getFalseEasting(), 500000);
    EXPECT_EQ(utm->getFalseNorthing(), 0);
    EXPECT_EQ(utm->getScaleFactor(), 0.9996);
    EXPECT_EQ(utm->getLatitudeOfOrigin(), 0);

    // A byte-order mark before the text changes nothing, name included.
    KRef<KProjectedCoordinateSystem> marked(
        KProjectedCoordinateSystem::fromWkt("\xEF\xBB\xBF" + text));
    ASSERT_TRUE(marked);
    // The name is checked on its own to show that none of the mark's three bytes ended up in it.
    EXPECT_STREQ(marked->getName(), "WGS_1984_UTM_Zone_18N");
    EXPECT_EQ(marked->toWkt(), projected->toWkt());
    KRef<KCoordinateReferenceSystem> any(
        KCoordinateReferenceSystem::fromWkt("\xEF\xBB\xBF" + text));
    ASSERT_TRUE(any);
    EXPECT_EQ(any->getCrsKind(), KCRS_Projected);
}

TEST(WktRead, MissingParametersTakeNeutralValues) {
    KRef<KProjectedCoordinateSystem> bare(KProjectedCoordinateSystem::fromWkt(
        projectedWkt(geographicWkt(6378137, 298.257223563), "Transverse_Mercator", {})));
    ASSERT_TRUE(bare);
    const auto* projection = static_cast<KTransverseMercatorProjection*>(bare.get());
    EXPECT_EQ(projection->getCentralMeridian(), 0);
    EXPECT_EQ(projection->getLatitudeOfOrigin(), 0);
    EXPECT_EQ(projection->getFalseEasting(), 0);
    EXPECT_EQ(projection->getFalseNorthing(), 0);
    // The neutral scale is 1, not 0: a factor of 0 would draw the whole plane together into the
    // false origin.
    EXPECT_EQ(projection->getScaleFactor(), 1);
    // Default values are used but not added to the parameter list, so writing the system does not
    // invent parameters.
    EXPECT_EQ(bare->toWkt().find("PARAMETER"), std::string::npos);
}

// Texts longer than any fixed buffer come back whole.
TEST(WktWrite, LongTextsAreWrittenWhole) {
    const std::string longName(5000, 'n');
    ParameterValues parameters;
    // The names are unknown to the projection but must be kept in order. Values grow to 299 * 1e6,
    // written as 299000000.000000, and the central meridian brings the count to 301.
    for (int i = 0; i < 300; ++i) parameters.emplace_back("Extra_" + std::to_string(i), i * 1e6);
    parameters.emplace_back("Central_Meridian", 21);
    std::string text = projectedWkt(geographicWkt(6378137, 1e12), "Gauss_Kruger", parameters);
    // Only the first "Test", quotes included and so six characters, is replaced. That is the name
    // of the projected system; the spheroid keeps its own, as the search below relies on.
    text.replace(text.find("\"Test\""), 6, "\"" + longName + "\"");

    KRef<KProjectedCoordinateSystem> projected(KProjectedCoordinateSystem::fromWkt(text));
    ASSERT_TRUE(projected);
    EXPECT_EQ(projected->getName(), longName);
    EXPECT_EQ(projected->getParameterCount(), 301);
    const std::string written = projected->toWkt();
    // The name takes 5000 characters and each of the 300 extra parameters at least 30 with its
    // comma, so a complete text is well over 14000.
    EXPECT_GT(written.size(), 12000u);
    EXPECT_NE(written.find(R"(SPHEROID["Test",6378137.000000,1000000000000.000000])"),
              std::string::npos);
    EXPECT_NE(written.find(R"(PARAMETER["Extra_299",299000000.000000])"), std::string::npos);
    KRef<KProjectedCoordinateSystem> again(KProjectedCoordinateSystem::fromWkt(written));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toWkt(), written);
    // Nothing is lost by rounding here: the chosen numbers fit in six decimals, and 20 decimals
    // are enough to restore the degree's double exactly.
    EXPECT_TRUE(again->isSame(projected.get()));
}

}  // namespace
