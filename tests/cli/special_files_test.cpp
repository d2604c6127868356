// Pipes and devices named as data never block the program: every file a
// data set is made of (the main file and each side file) and the files the
// command line names are refused at once with the file's name.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "test_deadline.h"

namespace {

namespace fs = std::filesystem;

class SpecialFiles : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("corvane-special-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The shapefile nc copied into its own folder, with the file of the
    // given extension replaced by a pipe.
    fs::path shapefileWithPipe(const std::string& extension) {
        const fs::path folder = m_folder / extension;
        fs::create_directories(folder);
        for (const char* copied : {"shp", "shx", "dbf", "prj", "cpg"}) {
            if (copied == extension) continue;
            fs::copy_file(std::string(CORVANE_TEST_DATA) + "/vector/nc." + copied,
                          folder / ("nc." + std::string(copied)));
        }
        makePipe(folder / ("nc." + extension));
        return folder;
    }
    static void makePipe(const fs::path& path) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    }

    fs::path m_folder;
};

TEST_F(SpecialFiles, PipesAmongAShapefilesFilesAreRefused) {
    const Deadline deadline;
    // The table and the index are needed: the layer cannot be drawn.
    for (const char* extension : {"shx", "dbf"}) {
        const fs::path folder = shapefileWithPipe(extension);
        const CliResult result = runCli({"render", "nc.shp", "-o", "out.png"}, folder);
        EXPECT_NE(result.status, 0) << extension;
        EXPECT_NE(result.err.find("nc." + std::string(extension) + ": not a regular file"),
                  std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(folder / "out.png"));
    }
    // Side files that may be missing: the layer is drawn without them.
    for (const char* extension : {"prj", "cpg"}) {
        const fs::path folder = shapefileWithPipe(extension);
        const CliResult result = runCli({"render", "nc.shp", "-o", "out.png"}, folder);
        EXPECT_EQ(result.status, 0) << extension << result.err;
        EXPECT_NE(result.err.find("warning: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("nc." + std::string(extension) + ": not a regular file"),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(fs::exists(folder / "out.png"));
    }
}

TEST_F(SpecialFiles, PipesAsOtherDataFilesAreRefused) {
    const Deadline deadline;
    const std::string data = CORVANE_TEST_DATA;
    // A KSP set whose record index is a pipe.
    const fs::path ksp = m_folder / "ksp";
    fs::create_directories(ksp);
    ASSERT_EQ(runCli({"ksp", "build", data + "/vector/nc.shp", (ksp / "nc.ksp").string()}).status,
              0);
    fs::remove(ksp / "nc.kpi");
    makePipe(ksp / "nc.kpi");
    // Pipes named as images and as an attribute index.
    for (const char* name : {"pipe.tif", "pipe.kvr", "pipe.img"}) makePipe(m_folder / name);
    const struct {
        std::vector<std::string> arguments;
        const char* named;
    } cases[] = {
        {{"render", (ksp / "nc.ksp").string(), "-o", "out.png"}, "nc.kpi"},
        {{"render", "pipe.tif", "-o", "out.png"}, "pipe.tif"},
        {{"render", "pipe.kvr", "-o", "out.png"}, "pipe.kvr"},
        {{"render", "pipe.img", "-o", "out.png"}, "pipe.img"},
        {{"render", data + "/vector/nc.shp", "--map-crs", "pipe.tif", "-o", "out.png"}, "pipe.tif"},
        {{"render", data + "/vector/nc.shp", "--map-crs", "/dev/zero", "-o", "out.png"},
         "/dev/zero"},
    };
    for (const auto& c : cases) {
        const CliResult result = runCli(c.arguments, m_folder.string());
        EXPECT_NE(result.status, 0) << c.named;
        EXPECT_NE(result.err.find(std::string(c.named) + ": not a regular file"), std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(m_folder / "out.png")) << c.named;
    }
}

}  // namespace
