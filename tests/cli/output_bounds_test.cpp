// Outputs whose size is bounded before they are written, and temporary
// files that do not outlive their writer: a pyramid larger than its limit
// is refused unwritten, a writer stopped by the file-size limit leaves
// nothing, and a temporary file left by a writer killed outright is removed
// by the next run.

#include <gdal.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

class OutputBounds : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("corvane-bounds-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // A GeoTIFF of one row of pixels.
    fs::path stripImage(int width) {
        GDALAllRegister();
        const fs::path path = m_folder / "strip.tif";
        GDALDatasetH image = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), width, 1, 1,
                                        GDT_Byte, nullptr);
        double transform[6] = {0, 1, 0, 1, 0, -1};
        GDALSetGeoTransform(image, transform);
        GDALClose(image);
        return path;
    }

    // Runs the program with its file-size limit set to bytes.
    static CliResult runLimited(const std::vector<std::string>& arguments, const fs::path& folder,
                                rlim_t bytes) {
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        const CliResult result = runCli(arguments, folder.string());
        setrlimit(RLIMIT_FSIZE, &previous);
        return result;
    }

    // Names in the folder other than those given.
    std::vector<std::string> othersThan(const std::vector<std::string>& known) const {
        std::vector<std::string> others;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
        }
        return others;
    }

    fs::path m_folder;
};

TEST_F(OutputBounds, APyramidBeyondItsLimitIsRefusedUnwritten) {
    stripImage(2000);
    const CliResult limited = runCli(
        {"kvr", "build", "--max-size", "1", "strip.tif", "strip.kvr"}, m_folder.string());
    EXPECT_NE(limited.status, 0);
    EXPECT_NE(limited.err.find("more than the limit of 1048576 bytes"), std::string::npos)
        << limited.err;
    EXPECT_EQ(othersThan({"strip.tif"}), std::vector<std::string>{});
    // The process's own file-size limit is one too.
    const CliResult small =
        runLimited({"kvr", "build", "strip.tif", "strip.kvr"}, m_folder, 1 << 20);
    EXPECT_NE(small.status, 0);
    EXPECT_NE(small.err.find("may write files of 1048576 bytes at most"), std::string::npos)
        << small.err;
    EXPECT_EQ(othersThan({"strip.tif"}), std::vector<std::string>{});
    // Raised, the limit lets it through.
    EXPECT_EQ(runCli({"kvr", "build", "--max-size", "64", "strip.tif", "strip.kvr"},
                     m_folder.string())
                  .status,
              0);
}

TEST_F(OutputBounds, AnIndexCutShortByTheFileSizeLimitLeavesNoTemporaryFile) {
    for (const char* extension : {"shp", "shx", "dbf"}) {
        fs::copy_file(std::string(CORVANE_TEST_DATA) + "/vector/nc." + extension,
                      m_folder / (std::string("nc.") + extension));
    }
    const CliResult cut = runLimited({"index", "spatial", "nc.shp"}, m_folder, 512);
    EXPECT_NE(cut.status, 0);
    EXPECT_EQ(othersThan({"nc.shp", "nc.shx", "nc.dbf"}), std::vector<std::string>{});
}

TEST_F(OutputBounds, TheNextRunRemovesATemporaryFileOfAKilledWriter) {
    for (const char* extension : {"shp", "shx", "dbf"}) {
        fs::copy_file(std::string(CORVANE_TEST_DATA) + "/vector/nc." + extension,
                      m_folder / (std::string("nc.") + extension));
    }
    // The id of a process that has ended.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = "nc.qix." + std::to_string(gone) + "-a1B2c3";
    const std::string unrelated = "nc.qix.notours";
    for (const std::string& name : {stale, unrelated}) std::ofstream(m_folder / name) << "old";
    ASSERT_EQ(runCli({"index", "spatial", "nc.shp"}, m_folder.string()).status, 0);
    EXPECT_FALSE(fs::exists(m_folder / stale));
    EXPECT_TRUE(fs::exists(m_folder / unrelated));
    EXPECT_TRUE(fs::exists(m_folder / "nc.qix"));
}

}  // namespace
