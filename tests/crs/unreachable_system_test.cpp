// A map system PROJ reaches from no layer system (a prime meridian of 180
// degrees): PROJ searches for seconds before it gives up, so the failure
// is remembered for the pair and the next layer or redraw is told at once.

#include <gtest/gtest.h>

#include <chrono>

#include "crs/coordinate_reference_system.h"
#include "crs/crs_transform.h"
#include "kcp/kref.h"

namespace {

double secondsToBuild(const KCoordinateReferenceSystem* source,
                      const KCoordinateReferenceSystem* target, std::string& problem) {
    const auto start = std::chrono::steady_clock::now();
    const KCrsTransform transform(source, target);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(transform.isUsable());
    problem = transform.getProblem();
    return seconds;
}

TEST(UnreachableSystem, AFailedTransformationIsRememberedForThePair) {
    const KRef<KCoordinateReferenceSystem> layer(KCoordinateReferenceSystem::fromWkt(
        R"(GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",SPHEROID[)"
        R"("Clarke_1866",6378206.4,294.978698213898]],PRIMEM["Greenwich",0.0],)"
        R"(UNIT["Degree",0.0174532925199433]])"));
    const KRef<KCoordinateReferenceSystem> map(KCoordinateReferenceSystem::fromWkt(
        R"(GEOGCS["PM180",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
        R"(PRIMEM["Weird",180.0],UNIT["Degree",0.0174532925199433]])"));
    ASSERT_TRUE(layer && map);
    std::string first;
    std::string again;
    const double firstSeconds = secondsToBuild(layer.get(), map.get(), first);
    const double againSeconds = secondsToBuild(layer.get(), map.get(), again);
    EXPECT_NE(first.find("No transformation"), std::string::npos) << first;
    EXPECT_EQ(again, first);
    EXPECT_LT(againSeconds, 0.05) << "first " << firstSeconds;
}

}  // namespace
