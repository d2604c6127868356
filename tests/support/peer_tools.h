#pragma once
// The peer programs some tests check the engine against (GDAL's ogr2ogr,
// gdal_rasterize, gdal_translate and gdalwarp; PROJ's cs2cs). scripts/setup
// installs them. Elsewhere a test that needs a missing one is skipped, but a
// CI run (CI=true in the environment) fails it instead: a CI machine without
// the peers would otherwise pass while checking nothing against them.
//
//     TEST(Reprojection, ...) {
//         REQUIRE_PEER_TOOLS("ogr2ogr", "gdal_rasterize");
//         ...
//
// The macro returns from the function it is written in, so it belongs in the
// test body (or its fixture's SetUp), before the test does any work.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace peer_tools {

// Whether the program is found on the PATH.
inline bool installed(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The first of the programs that is not installed; empty when all are.
inline std::string firstMissing(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (!installed(tool)) return tool;
    }
    return std::string();
}

// Whether this is a CI run, where a missing peer is a fault of the machine's
// set-up that must not pass unseen. CI services set CI=true.
inline bool missingToolFails() {
    const char* ci = std::getenv("CI");
    return ci && (std::string(ci) == "true" || std::string(ci) == "1");
}

}  // namespace peer_tools

// The switch keeps an "else" written after the macro from joining its "if".
#define REQUIRE_PEER_TOOLS(...)                                                                 \
    switch (0)                                                                                  \
    case 0:                                                                                     \
    default:                                                                                    \
        if (const std::string missingPeerTool = peer_tools::firstMissing({__VA_ARGS__});        \
            missingPeerTool.empty()) {                                                          \
        } else if (peer_tools::missingToolFails())                                              \
            GTEST_FAIL() << missingPeerTool << " is not installed (scripts/setup installs it)"; \
        else                                                                                    \
            GTEST_SKIP() << missingPeerTool << " is not installed"
