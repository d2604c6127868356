// What render writes beside its outputs and what it will not overwrite: a
// document saved under a new name takes the map's coordinate system with
// it, and no output replaces a side file the layers are read with.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

// The commands write beside their inputs, so each test works on its own copy of the shapefile. The
// folder is cleared first because copy_file fails when its target already exists.
class SavedCompanions : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("corvane-companions-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        for (const char* extension : {"shp", "shx", "dbf", "prj"}) {
            fs::copy_file(std::string(CORVANE_TEST_DATA) + "/vector/nc." + extension,
                          m_folder / (std::string("nc.") + extension));
        }
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Returns the bytes unchanged. A file that cannot be opened gives an empty string, not an
    // error.
    std::string read(const std::string& name) const {
        std::ifstream in(m_folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_folder;
};

TEST_F(SavedCompanions, ADocumentSavedUnderANewNameKeepsTheMapsSystem) {
    const std::vector<std::string> view{"--extent", "-9500000,3900000,-8300000,4500000"};
    std::vector<std::string> first{"render", "nc.shp", "--map-crs", "EPSG:3857", "--save", "a.xml"};
    first.insert(first.end(), view.begin(), view.end());
    ASSERT_EQ(runCli(first, m_folder.string()).status, 0);
    // Needed for the comparison below: if neither .prj existed, read would give two empty strings
    // and they would be equal.
    ASSERT_TRUE(fs::exists(m_folder / "a.prj"));
    // Saved again under another name, from the document alone.
    const CliResult copied = runCli({"render", "a.xml", "--save", "b.xml"}, m_folder.string());
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(read("b.prj"), read("a.prj"));
    // The saved view is in metres, so the 100 counties appear only if the second document is still
    // read in the system the first was saved with.
    const CliResult drawn =
        runCli({"render", "b.xml", "-o", "b.png", "--stats"}, m_folder.string());
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(statValue(drawn.err, "features drawn"), 100) << drawn.err;
}

TEST_F(SavedCompanions, NoOutputReplacesTheLayersSpatialIndex) {
    ASSERT_EQ(runCli({"index", "spatial", "nc.shp"}, m_folder.string()).status, 0);
    const std::string index = read("nc.qix");
    // Both kinds of output are tried, the picture and the saved document. The element type is
    // spelled out because the loop cannot deduce it from nested braces. In both lists arguments[3]
    // is the output's name.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"render", "nc.shp", "-o", "nc.qix"},
          std::vector<std::string>{"render", "nc.shp", "--save", "nc.qix"}}) {
        const CliResult result = runCli(arguments, m_folder.string());
        EXPECT_NE(result.status, 0) << arguments[3];
        EXPECT_NE(result.err.find("nc.qix"), std::string::npos) << result.err;
        // The whole content is compared, so an index emptied before the command failed would be
        // noticed too.
        EXPECT_EQ(read("nc.qix"), index);
    }
}

}  // namespace
