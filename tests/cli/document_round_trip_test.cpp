// A map document saved again holds what was read from it: texts with line
// breaks keep them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as stored; a file that cannot be opened reads as empty.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saves twice because a raw line break in an attribute is read back as a space: a first save that
// wrote one would lose the break only on the next reading.
TEST(DocumentRoundTrip, ALayerNameOnTwoLinesKeepsItsLineBreak) {
    const fs::path folder =
        fs::temp_directory_path() / ("corvane-round-trip-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process number left when an assertion stopped it
    // before the removal at the end.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "a.xml")
        << "<?xml version=\"1.0\"?>\n<CVDOC VERSION=\"1.0\"><MAP><LAYER1 NAME=\"two&#10;lines\">"
           "<DATASET NAME=\"nc\"><DATASOURCE DIR=\""
        << CORVANE_TEST_DATA
        << "/vector\" DRIVER=\"SHAPE\"/></DATASET><LABEL EXPRESSION=\"NAME\"/></LAYER1></MAP>"
           "<RENDER/></CVDOC>\n";
    ASSERT_EQ(runCli({"render", "a.xml", "--save", "b.xml"}, folder.string()).status, 0);
    ASSERT_EQ(runCli({"render", "b.xml", "--save", "c.xml"}, folder.string()).status, 0);
    const std::string saved = readText(folder / "c.xml");
    EXPECT_NE(saved.find("NAME=\"two&#10;lines\""), std::string::npos) << saved;
    // The first save is compared, not the handwritten a.xml, whose layout may differ.
    EXPECT_EQ(readText(folder / "b.xml"), saved);
    fs::remove_all(folder);
}

}  // namespace
