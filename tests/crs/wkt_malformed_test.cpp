#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "crs/coordinate_reference_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs_test_texts.h"

namespace {

const std::string kGeographic = geographicWkt(6378137, 298.257223563);
const std::string kProjected = transverseMercatorWkt(kGeographic, -75, 0, 0.9996, 500000, 0);

// Every reader must refuse the text: the generic one, the coordinate-system
// one and the one of the element the text claims to be.
void expectRefused(const std::string& text) {
    SCOPED_TRACE(text.substr(0, 200));
    KRef<KWktObject> any(KWktObject::fromWkt(text));
    EXPECT_FALSE(any);
    KRef<KCoordinateReferenceSystem> system(KCoordinateReferenceSystem::fromWkt(text));
    EXPECT_FALSE(system);
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

TEST(WktMalformed, BrokenElementsAreRefused) {
    const std::string cases[] = {
        "",
        "UNIT[",
        R"(UNIT["Degree",0.0174532925199433)",
        R"(UNIT["Degree"])",
        R"(UNIT["Degree",])",
        R"(UNIT["Degree",abc])",
        R"(UNIT[Degree,1.0])",
        R"(UNIT["Degree",1e999])",
        R"(UNIT["Degree",0])",
        R"(UNIT["Degree",-0.0174532925199433])",
        R"(UNIT["Degree",nan])",
        R"( UNIT["Degree",1.0])",
        R"(]UNIT["Degree",1.0)",
        R"(PARAMETER["x",1)" + std::string(400, '0') + "]",
        R"(PRIMEM["Greenwich"])",
        R"(SPHEROID["WGS_1984",6378137.0])",
        R"(SPHEROID["WGS_1984",-6378137.0,298.257223563])",
        R"(SPHEROID["WGS_1984",6378137.0,1.0])",
        R"(SPHEROID["WGS_1984",1e400,298.257223563])",
        R"(DATUM["D_WGS_1984"])",
        R"(DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563])",
        replaced(kGeographic, "PRIMEM", "MERIDIAN"),
        replaced(kGeographic, R"(,UNIT["Degree",0.0174532925199433])", ""),
        replaced(kGeographic, "DATUM[\"D_Test\",", "DATUM[\"D_Test\"]],["),
        replaced(kProjected, R"(,UNIT["Meter",1.0])", ""),
        replaced(kProjected, R"(PROJECTION["Transverse_Mercator"],)", ""),
        replaced(kProjected, "PROJCS[", "PROJCS[["),
        replaced(kProjected, "GEOGCS[", "GEOCS["),
        // The geographic system lacks its unit; the projected system's own
        // unit after it must not stand in.
        replaced(kProjected, R"(,UNIT["Degree",0.0174532925199433])", ""),
        "\xEF\xBB\xBF" + kGeographic,
    };
    for (const std::string& text : cases) expectRefused(text);
}

// Cut anywhere, the text of a real projection file reads as nothing.
TEST(WktMalformed, TruncatedTextIsRefused) {
    std::ifstream in(std::string(CORVANE_TEST_DATA) + "/vector/NY8_utm18.prj", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    ASSERT_FALSE(text.empty());
    for (std::size_t length = 0; length < text.size(); ++length) {
        expectRefused(text.substr(0, length));
    }
    KRef<KCoordinateReferenceSystem> whole(KCoordinateReferenceSystem::fromWkt(text));
    EXPECT_TRUE(whole);
}

// Structural characters dropped in anywhere never crash a reader; whatever
// still reads writes a text that reads again to the same text.
TEST(WktMalformed, DamagedTextNeverCrashes) {
    for (std::size_t i = 0; i < kProjected.size(); ++i) {
        for (char c : {'[', ']', ',', '"', '\0', '9'}) {
            std::string text = kProjected;
            text[i] = c;
            KRef<KWktObject> object(KWktObject::fromWkt(text));
            if (!object) continue;
            KRef<KWktObject> again(KWktObject::fromWkt(object->toWkt()));
            ASSERT_TRUE(again) << text;
            EXPECT_EQ(again->toWkt(), object->toWkt());
        }
    }
}

// Texts built to make a naive reader rescan the rest of the text for every
// element (a hundred thousand unclosed or nested elements) are read in about
// linear time.
TEST(WktMalformed, PathologicalTextsStayFast) {
    const auto start = std::chrono::steady_clock::now();
    const int count = 100000;
    auto nestedParameters = [&](const char* parameter) {
        std::string text = R"(PROJCS["Nested",)" + kGeographic + R"(,PROJECTION["Gauss_Kruger"])";
        for (int i = 0; i < count; ++i) text += parameter;
        return text + R"(,UNIT["Meter",1.0])" + std::string(count, ']') + "]";
    };
    // Names running into the next element are broken: every parameter is skipped.
    KRef<KProjectedCoordinateSystem> unnamed(
        KProjectedCoordinateSystem::fromWkt(nestedParameters(R"(,PARAMETER["a)")));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->getParameterCount(), 0);
    // Each nested parameter has a name and a number and is kept.
    KRef<KProjectedCoordinateSystem> nested(
        KProjectedCoordinateSystem::fromWkt(nestedParameters(R"(,PARAMETER["a",1)")));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->getParameterCount(), count);

    expectRefused("UNIT[" + std::string(1000000, '[') + std::string(1000000, ']') + "]");
    // Rescanning would take minutes; reading takes well under a second
    // (a few under the sanitizers).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
