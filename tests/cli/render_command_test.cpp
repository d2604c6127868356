// corvane-cli render: images written from data files, read back with GDAL.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_run.h"
#include "png_image.h"

namespace {

std::string vectorFile(const char* name) {
    return std::string(CORVANE_TEST_DATA) + "/vector/" + name;
}

// The process id in the folder's name keeps test programs running at the same time out of each
// other's output. Whatever a test writes there goes with the folder in TearDown.
class RenderCommand : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("corvane-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string output(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

TEST_F(RenderCommand, DrawsPolygonsInTheGivenColoursAtTheGivenSize) {
    const std::string png = output("nc.png");
    const CliResult result = runCli({"render", vectorFile("nc.shp"), "-o", png, "--size", "300x120",
                                     "--fill", "ff0000", "--pen", "0000ff", "--no-antialias"});
    ASSERT_EQ(result.status, 0) << result.err;
    PngImage image;
    ASSERT_TRUE(readPngImage(png, image));
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 120);
    // Without antialiasing only the fill, the outline and the background
    // colour appear, and the state covers a good part of its own extent.
    const long long red = countPixels(image, 255, 0, 0);
    const long long blue = countPixels(image, 0, 0, 255);
    const long long white = countPixels(image, 255, 255, 255);
    // A fifth of the 36000 pixels is 7200.
    EXPECT_GT(red, 300 * 120 / 5);
    EXPECT_GT(blue, 0);
    // The three counts reach 36000 only if no pixel has a fourth colour, such as a blend along an
    // outline. 300LL gives the product the type of the sum.
    EXPECT_EQ(red + blue + white, 300LL * 120);
}

TEST_F(RenderCommand, AViewOverACornerDecodesOnlyTheRecordsThatMeetIt) {
    const std::string png = output("corner.png");
    // The baseline: a view of the whole layer decodes all 100 records.
    const CliResult full =
        runCli({"render", vectorFile("nc.shp"), "-o", png, "--stats", "--size", "200x100"});
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(statValue(full.err, "records decoded"), 100);

    // The far west of the state: a handful of counties.
    const CliResult corner = runCli({"render", vectorFile("nc.shp"), "-o", png, "--stats",
                                     "--extent", "-84.4,34.9,-83.6,35.4"});
    ASSERT_EQ(corner.status, 0) << corner.err;
    const long long decoded = statValue(corner.err, "records decoded");
    // Above 0 shows that the view still finds its counties; below 20, against 100 for the full
    // view, shows that records outside it were passed over without being decoded.
    EXPECT_GT(decoded, 0);
    EXPECT_LT(decoded, 20);
}

TEST_F(RenderCommand, LayersListedFirstAreDrawnUnderTheOthers) {
    // A small view inside Luxembourg, where both the elevation raster and
    // the country polygon cover every pixel.
    const std::string raster = std::string(CORVANE_TEST_DATA) + "/raster/lux_elev_rgb.tif";
    const std::string countries = vectorFile("ne_countries_110m.shp");
    struct Case {
        std::vector<std::string> inputs;
        bool polygonOnTop;
    };
    // The same two inputs in both orders, with everything else equal, so only the order can change
    // the result. With the raster first the red fill lies over it; with the countries first the
    // raster hides the fill.
    const Case cases[] = {{{raster, countries}, true}, {{countries, raster}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs[0]);
        const std::string png = output("layers.png");
        std::vector<std::string> arguments = {"render"};
        arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
        // The pointer from png.c_str() is only borrowed: emplace_back builds a string from it
        // while png is still alive.
        for (const char* option : {"-o", png.c_str(), "--size", "40x40", "--extent",
                                   "6.05,49.7,6.15,49.8", "--fill", "ff0000", "--no-antialias"})
            arguments.emplace_back(option);
        const CliResult result = runCli(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        PngImage image;
        ASSERT_TRUE(readPngImage(png, image));
        // The fill's own border runs along the view's edges.
        const long long red = countPixels(image, 255, 0, 0);
        // The bound is 1440 of 1600 pixels. The 160 left over allow for a border one pixel wide
        // around the view, which takes 4 * 39 = 156. Under the raster not a single red pixel may
        // show through.
        if (c.polygonOnTop)
            EXPECT_GT(red, 40 * 40 * 9 / 10);
        else
            EXPECT_EQ(red, 0);
    }
}

// Whether the program loaded GDAL while drawing the input, from the dynamic
// loader's own report of the files it loads.
bool loadsGdalToDraw(const std::string& input, const std::filesystem::path& folder) {
    // A folder of its own for the reports, so that the loop below reads nothing but what the
    // loader wrote.
    const std::filesystem::path report = folder / "loader";
    std::filesystem::create_directories(report);
    // The loader reads these variables when a program starts, so they must be set before runCli.
    // They are unset straight after it, or later runs of the program would be reported as well.
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", (report / "files").c_str(), 1);
    const CliResult result = runCli({"render", input, "-o", (folder / "loaded.png").string()});
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a bool.
    EXPECT_EQ(result.status, 0) << result.err;
    bool gdal = false;
    // The loader adds a process id to the name it is given, so the exact file name is not known
    // here and the folder is listed instead.
    for (const auto& entry : std::filesystem::directory_iterator(report)) {
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // One report naming the library is enough. The search is for part of a name, so libgdal.so
        // with a version number after it matches too.
        gdal = gdal || text.find("libgdal.so") != std::string::npos;
    }
    // The cases share the folder, and a report left by one that loads GDAL would make the next one
    // appear to load it.
    std::filesystem::remove_all(report);
    return gdal;
}

TEST_F(RenderCommand, LoadsGdalOnlyForTheFilesItReads) {
    struct Case {
        std::string input;
        bool gdal;
    };
    // The shapefile has to be drawn without GDAL being loaded at all, while the GeoTIFF and the
    // MapInfo table do bring it in.
    const Case cases[] = {
        {vectorFile("nc.shp"), false},
        {std::string(CORVANE_TEST_DATA) + "/raster/lux_elev_rgb.tif", true},
        {vectorFile("mapinfo/nc.tab"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(loadsGdalToDraw(c.input, folder), c.gdal);
    }
}

TEST_F(RenderCommand, RefusesBadArgumentsWithAMessageAndWritesNothing) {
    const std::string png = output("bad.png");
    // Each list is a full command line with one thing wrong. 4294967297 is 2^32 + 1, which would
    // pass as a width of 1 if it were cut to 32 bits. The extent 1,0,0,1 has its left edge right
    // of its right edge, and 0,0,0,1 has no width. A centre without a scale is refused too.
    const std::vector<std::vector<std::string>> cases = {
        {"render", vectorFile("missing.shp"), "-o", png},
        {"render", vectorFile("nc.shp"), "-o", png, "--size", "0x10"},
        {"render", vectorFile("nc.shp"), "-o", png, "--size", "wide"},
        {"render", vectorFile("nc.shp"), "-o", png, "--extent", "1,2,3"},
        {"render", vectorFile("nc.shp"), "-o", png, "--center", "1,2"},
        {"render", vectorFile("nc.shp"), "-o", png, "--fill", "red"},
        {"render", vectorFile("nc.shp"), "-o", png, "--pen", "000000,-3"},
        {"render", vectorFile("nc.shp"), "-o", png, "--map-crs", vectorFile("nc.dbf")},
        {"render", vectorFile("nc.shp"), "-o", png, "--map-crs", "EPSG:999999"},
        {"render", vectorFile("nc.shp"), "-o", png, "--map-crs", "EPSG:"},
        // Sizes that overflow or exceed what a surface holds.
        {"render", vectorFile("nc.shp"), "-o", png, "--size", "4294967297x1"},
        {"render", vectorFile("nc.shp"), "-o", png, "--size", "100x99999"},
        {"render", vectorFile("nc.shp"), "-o", png, "--size", "-5x10"},
        // Views that are not numbers, empty or inside out.
        {"render", vectorFile("nc.shp"), "-o", png, "--extent", "nan,0,1,1"},
        {"render", vectorFile("nc.shp"), "-o", png, "--extent", "0,0,inf,1"},
        {"render", vectorFile("nc.shp"), "-o", png, "--extent", "1,0,0,1"},
        {"render", vectorFile("nc.shp"), "-o", png, "--extent", "0,0,0,1"},
        {"render", vectorFile("nc.shp"), "-o", png, "--center", "nan,1", "--scale", "1"},
        {"render", vectorFile("nc.shp"), "-o", png, "--center", "1,1", "--scale", "inf"},
        {"render", vectorFile("nc.shp"), "-o", png, "--center", "1,1", "--scale", "nan"},
        {"render", vectorFile("nc.shp"), "-o", png, "--rotation", "nan"},
        {"render", vectorFile("nc.shp"), "-o", png, "--rotation", "-inf"},
        // A label field the data lacks would label nothing.
        {"render", vectorFile("nc.shp"), "-o", png, "--label", "NO_SUCH_FIELD"},
    };
    for (const auto& arguments : cases) {
        // Labels a failure with the last argument, such as "wide"; for the missing shapefile that
        // is the output path.
        SCOPED_TRACE(arguments[arguments.size() - 1]);
        const CliResult result = runCli(arguments);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.err.find("corvane-cli render:"), std::string::npos) << result.err;
        // The cases name the same output, so a file written by one would fail the later ones as
        // well; the first failure is the one to look at.
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

// The map's system named by its code: the countries drawn in Lambert
// azimuthal equal-area Europe, where Germany lies around (4321000, 3210000).
TEST_F(RenderCommand, MapSystemByCode) {
    // The extent is given in the map's metres: 300 km each way around (4321000, 3210000), so at 50
    // by 50 a pixel covers 6 km.
    const std::string png = output("europe.png");
    const CliResult result =
        runCli({"render", vectorFile("ne_countries_110m.shp"), "-o", png, "--map-crs", "EPSG:3035",
                "--extent", "4171000,3060000,4471000,3360000", "--size", "50x50", "--fill",
                "000000", "--pen", "000000", "--no-antialias"});
    ASSERT_EQ(result.status, 0) << result.err;
    PngImage image;
    ASSERT_TRUE(readPngImage(png, image));
    // Fill and pen are both black, so outlines count as covered and all 2500 pixels must match. A
    // view placed in the wrong system would leave background showing.
    EXPECT_EQ(countPixels(image, 0, 0, 0), 50 * 50);
}

// The first half of the clause is sound and could select a row by itself, yet the unknown field
// after OR must still be reported by name.
TEST_F(RenderCommand, AWhereClauseNamingNoFieldIsRefused) {
    const CliResult result = runCli({"info", vectorFile("nc.shp"), "--where",
                                     "NAME = 'Ashe' OR "
                                     "NO_SUCH = 1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("has no field \"NO_SUCH\""), std::string::npos) << result.err;
}

// A document whose scale is 0 or not a number shows its layers' extent.
TEST_F(RenderCommand, ADocumentWithoutAUsableScaleShowsItsLayersExtent) {
    // Each view spoils one value, the scale twice and the centre once, and leaves the other
    // usable.
    for (const char* view : {"CENTER=\"-79,35.5\" SCALE=\"0\"", "CENTER=\"-79,35.5\" SCALE=\"nan\"",
                             "CENTER=\"inf,35.5\" SCALE=\"0.01\""}) {
        SCOPED_TRACE(view);
        const std::string document = output("view.xml");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the document before runCli starts reading it.
        std::ofstream(document) << "<?xml version=\"1.0\"?><CVDOC VERSION=\"1.0\"><MAP " << view
                                << "><LAYER1><DATASET NAME=\"nc\"><DATASOURCE DIR=\""
                                << std::string(CORVANE_TEST_DATA) + "/vector"
                                << "\" DRIVER=\"SHAPE\"/></DATASET></LAYER1></MAP></CVDOC>";
        const std::string png = output("view.png");
        const CliResult result = runCli({"render", document, "-o", png, "--size", "200x100"});
        // An unusable view is reported but is not an error: the command still succeeds and draws.
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("no usable view"), std::string::npos) << result.err;
        // The limit below is 16000 of 20000 pixels, so more than 4000 must differ from white; an
        // empty picture would fail.
        PngImage image;
        ASSERT_TRUE(readPngImage(png, image));
        // The counties cover much of the picture.
        EXPECT_LT(countPixels(image, 255, 255, 255), 200 * 100 * 8 / 10);
    }
}

}  // namespace
