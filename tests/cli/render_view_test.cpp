// The view of corvane-cli render: by default the layers' extents converted
// into the map's system; a view it cannot draw is refused with one line,
// never drawn as an empty picture.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kNc = std::string(CORVANE_TEST_DATA) + "/vector/nc.shp";

TEST(RenderView, TheDefaultViewShowsTheLayerInTheMapsSystem) {
    // Both systems count in metres while the layer is in degrees, so an extent used unconverted
    // would miss the counties. All 100 must be drawn.
    for (const char* crs : {"EPSG:3857", "EPSG:32617"}) {
        const fs::path out = fs::temp_directory_path() /
                             ("corvane-view-" + std::to_string(::getpid()) + ".png");
        const CliResult result =
            runCli({"render", kNc, "--map-crs", crs, "-o", out.string(), "--stats"});
        EXPECT_EQ(result.status, 0) << crs << result.err;
        EXPECT_EQ(statValue(result.err, "features drawn"), 100) << crs << result.err;
        fs::remove(out);
    }
}

TEST(RenderView, ViewsThatCannotBeDrawnAreRefused) {
    const fs::path out =
        fs::temp_directory_path() / ("corvane-view-" + std::to_string(::getpid()) + ".png");
    // Every number here is finite, but 1e308 - (-1e308) exceeds the largest double and becomes
    // infinite. At the other end, 1e-320 is below the normal range of a double. -361 is just past
    // the limit.
    const struct {
        std::vector<std::string> view;
        const char* says;
    } cases[] = {
        {{"--extent=-1e308,-1e308,1e308,1e308"}, "--extent is too large to draw"},
        {{"--extent=-1e-320,0,1e-320,1e-320"}, "--extent cannot be drawn"},
        {{"--rotation", "1e308"}, "--rotation takes degrees from -360 to 360"},
        {{"--rotation", "-361"}, "--rotation takes degrees from -360 to 360"},
        {{"--center=0,0", "--scale", "1e306"}, "--center and --scale give a view too large"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"render", kNc, "-o", out.string()};
        arguments.insert(arguments.end(), c.view.begin(), c.view.end());
        // The name is shared by the cases and by the test above, so an older picture must not pass
        // for this run's output.
        fs::remove(out);
        const CliResult result = runCli(arguments);
        EXPECT_NE(result.status, 0) << c.says;
        // rfind from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(result.err.rfind("corvane-cli render: " + std::string(c.says), 0), 0u)
            << result.err;
        // The first newline is also the last character, which means exactly one line. Empty output
        // would pass here, since both sides wrap to npos, but not the prefix check above.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_FALSE(fs::exists(out)) << c.says;
    }
}

}  // namespace
