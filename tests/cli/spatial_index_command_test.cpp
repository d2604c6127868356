// corvane-cli index spatial writes a shapefile's .qix; render draws the
// same picture and decodes the same records with GDAL's .qix, with ours and
// with none.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "png_image.h"

namespace {

namespace fs = std::filesystem;

// Works on a copy of the coastline named coast, so that indexes can be written and removed beside
// it without touching the test data.
class SpatialIndexCommand : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("corvane-qix-cli-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
            fs::copy_file(std::string(CORVANE_TEST_DATA) + "/vector/ne_coastline_50m" + extension,
                          m_folder / ("coast" + std::string(extension)));
        }
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    // The picture and the records decoded of a view over western Europe.
    std::pair<PngImage, long long> render(const char* name) {
        // Size, extent and drawing options are the same in every call, so two results can differ
        // only through the index lying beside the shapefile.
        const CliResult result =
            runCli({"render", path("coast.shp"), "-o", path(name), "--size", "300x200", "--extent",
                    "-12,35,20,60", "--stats", "--no-antialias"});
        EXPECT_EQ(result.status, 0) << result.err;
        // An index that was complained about and then ignored would still give the right picture,
        // so a warning counts as a failure.
        EXPECT_EQ(result.err.find("Warning"), std::string::npos) << result.err;
        PngImage image;
        EXPECT_TRUE(readPngImage(path(name), image));
        return {image, statValue(result.err, "records decoded")};
    }

    fs::path m_folder;
};

TEST_F(SpatialIndexCommand, SamePictureWithGdalsIndexOursAndNone) {
    // No .qix exists yet, so this is the reference for the other two. Its count must be above 0,
    // or equal counts would prove nothing.
    const auto none = render("none.png");
    EXPECT_GT(none.second, 0);

    // GDAL's own index, made as GDAL's users make it.
    ASSERT_EQ(std::system(("ogrinfo -q -sql 'CREATE SPATIAL INDEX ON coast' '" + path("coast.shp") +
                           "' > /dev/null")
                              .c_str()),
              0);
    ASSERT_TRUE(fs::exists(path("coast.qix")));
    const auto withGdals = render("gdal.png");
    EXPECT_EQ(withGdals.second, none.second);
    // The comparison covers the width, the height and all three planes. EXPECT_TRUE keeps a
    // failure from printing the pictures' contents.
    EXPECT_TRUE(withGdals.first == none.first);

    // GDAL's index has to go first, or the last picture might be drawn with it.
    fs::remove(path("coast.qix"));
    const CliResult built = runCli({"index", "spatial", path("coast.shp")});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out, "Spatial index " + path("coast.qix") + " of 1421 record(s)\n");
    const auto withOurs = render("ours.png");
    EXPECT_EQ(withOurs.second, none.second);
    EXPECT_TRUE(withOurs.first == none.first);
    // Written whole under another name and renamed: nothing else is left.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    // Four copied files, coast.qix and three pictures make 8; a temporary file left behind would
    // make 9.
    EXPECT_EQ(names.size(), 8u);
}

TEST_F(SpatialIndexCommand, RefusesWhatItCannotIndexOrWrite) {
    // The .dbf exists, so it is refused for its kind and not for being absent.
    const CliResult notShapefile = runCli({"index", "spatial", path("coast.dbf")});
    EXPECT_NE(notShapefile.status, 0);
    EXPECT_NE(notShapefile.err.find("only shapefiles"), std::string::npos) << notShapefile.err;

    const CliResult missing = runCli({"index", "spatial", path("none.shp")});
    EXPECT_NE(missing.status, 0);

    // A pipe now stands where the index would be written. Opening it for writing would wait for a
    // reader, and renaming a finished file onto it would replace it, which the last check would
    // show.
    ASSERT_EQ(::mkfifo(path("coast.qix").c_str(), 0600), 0);
    const CliResult pipe = runCli({"index", "spatial", path("coast.shp")});
    EXPECT_NE(pipe.status, 0);
    EXPECT_TRUE(fs::is_fifo(path("coast.qix")));
}

}  // namespace
