// A command that fails writes nothing: no document saved before the
// picture failed, no file set half replaced, and no temporary file left
// behind, also when the command is interrupted.

#include <gdal.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> folderState(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        state[entry.path().filename().string()] = readBytes(entry.path());
    return state;
}

class FailedCommands : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("corvane-failed-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(FailedCommands, TheDocumentIsSavedOnlyAfterThePictureWasWritten) {
    const std::string nc = std::string(CORVANE_TEST_DATA) + "/vector/nc.shp";
    const CliResult result =
        runCli({"render", nc, "-o", "no/such/folder/x.png", "--save", "s.xml"}, m_folder.string());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("no/such/folder/x.png"), std::string::npos) << result.err;
    EXPECT_TRUE(folderState(m_folder).empty());
}

// A build that fails leaves the set it would have replaced as it was.
TEST_F(FailedCommands, AKspBuildThatFailsLeavesTheOldSetWhole) {
    const std::string data = CORVANE_TEST_DATA;
    ASSERT_EQ(
        runCli({"ksp", "build", data + "/vector/nc.shp", "set.ksp"}, m_folder.string()).status, 0);
    const auto before = folderState(m_folder);
    // A file that no driver reads as vector data.
    const CliResult result =
        runCli({"ksp", "build", data + "/raster/geomatrix.tif", "set.ksp"}, m_folder.string());
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(folderState(m_folder), before);
}

// A grey raster large enough for its pyramid to take a while to write.
void writeLargeRaster(const std::string& path) {
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 3000, 3000, 1, GDT_Byte, nullptr);
    ASSERT_TRUE(dataset);
    double transform[6] = {0, 10.0 / 3000, 0, 10, 0, -10.0 / 3000};
    GDALSetGeoTransform(dataset, transform);
    GDALClose(dataset);
}

// A raster one pixel high over a square extent: its pyramid at the finer
// pixel size would be a million pixels square, terabytes of tiles. The
// size is counted before anything is written.
TEST_F(FailedCommands, AKvrPyramidLargerThanTheFreeSpaceIsRefusedUnwritten) {
    GDALAllRegister();
    const std::string raster = (m_folder / "thin.tif").string();
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName("GTiff"), raster.c_str(), 1000000, 1, 1, GDT_Byte, nullptr);
    ASSERT_TRUE(dataset);
    double transform[6] = {0, 10.0 / 1000000, 0, 10, 0, -10.0};
    GDALSetGeoTransform(dataset, transform);
    GDALClose(dataset);

    const CliResult result = runCli({"kvr", "build", "thin.tif", "out.kvr"}, m_folder.string());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("bytes free"), std::string::npos) << result.err;
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"thin.tif"});
}

// Interrupted while it writes, kvr build removes its temporary file.
TEST_F(FailedCommands, AnInterruptedBuildLeavesNoTemporaryFile) {
    const fs::path raster = m_folder / "big.tif";
    writeLargeRaster(raster.string());
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::vector<std::string> words = {
            CORVANE_CLI, "kvr", "build", raster.string(), (m_folder / "out.kvr").string(),
            "--tile",    "32"};
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, CORVANE_CLI, nullptr, nullptr, arguments.data(), environ), 0);
        // Waits for the temporary file to appear, then interrupts.
        bool seen = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!seen && std::chrono::steady_clock::now() < deadline) {
            for (const fs::directory_entry& entry : fs::directory_iterator(m_folder)) {
                if (entry.path().filename().string().rfind("out.kvr.", 0) == 0) seen = true;
            }
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"big.tif"});
    }
}

}  // namespace
