// Outputs never destroy: the subcommands refuse targets that are not
// regular files and targets that are one of the files they read, and leave
// every file they read as it was. (Devices are refused as FIFOs and folders
// are; no test names one, as a fault would replace it.)

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every regular file of the folder with its bytes, and every other entry
// with its kind.
std::map<std::string, std::string> folderState(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        state[entry.path().filename().string()] =
            fs::is_regular_file(status) ? readBytes(entry.path())
                                        : "kind " + std::to_string(static_cast<int>(status.type()));
    }
    return state;
}

class OutputSafety : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("corvane-outputs-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        const std::string data = CORVANE_TEST_DATA;
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
            fs::copy_file(data + "/vector/nc" + extension,
                          m_folder / ("nc" + std::string(extension)));
        }
        fs::copy_file(data + "/raster/geomatrix.tif", m_folder / "a.tif");
        ASSERT_EQ(::mkfifo((m_folder / "fifo.png").c_str(), 0600), 0);
        fs::create_directory(m_folder / "folder.png");
        fs::create_symlink("nc.shx", m_folder / "link.png");
        writeDocument();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void writeDocument() {
        std::ofstream(m_folder / "m.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CVDOC VERSION=\"1.0\"><MAP "
               "CENTER=\"-79,35.5\" SCALE=\"0.01\"><LAYER1 NAME=\"nc\"><DATASET NAME=\"nc\">"
               "<DATASOURCE DIR=\".\" DRIVER=\"SHAPE\"/></DATASET></LAYER1></MAP><RENDER/></CVDOC>";
    }

    fs::path m_folder;
};

TEST_F(OutputSafety, TargetsThatAreInputsOrNotRegularFilesAreRefused) {
    const std::vector<std::vector<std::string>> commands = {
        {"render", "nc.shp", "-o", "nc.shp"},
        {"render", "nc.shp", "-o", "./nc.dbf"},
        {"render", "nc.shp", "-o", "link.png"},
        {"render", "nc.shp", "-o", "fifo.png"},
        {"render", "nc.shp", "-o", "folder.png"},
        {"render", "nc.shp", "--save", "fifo.png"},
        {"render", "m.xml", "-o", "m.xml"},
        {"render", "m.xml", "-o", "nc.prj"},
        {"render", "nc.shp", "--map-crs", "nc.prj", "--save", "nc.prj"},
        {"kvr", "build", "a.tif", "a.tif"},
        {"kvr", "build", "a.tif", "fifo.png"},
        {"ksp", "build", "nc.shp", "nc.dbf.ksp", "--ext", "ksp"},
        {"ksp", "build", "nc.shp", "fifo.ksp"},
        {"ksp", "build", "nc.shp", "link.ksp"},
    };
    // The file sets of ksp build whose files would replace an input.
    fs::create_symlink("nc.dbf", m_folder / "nc.dbf.kdb");
    ::mkfifo((m_folder / "fifo.kpi").c_str(), 0600);
    fs::create_symlink("nc.shx", m_folder / "link.kdb");
    const auto before = folderState(m_folder);
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[command.size() - 1]);
        const CliResult result = runCli(command, m_folder.string());
        EXPECT_NE(result.status, 0) << result.out;
        const bool named =
            result.err.find("is not a regular file") != std::string::npos ||
            result.err.find("is one of the files the command reads") != std::string::npos;
        EXPECT_TRUE(named) << result.err;
        EXPECT_EQ(folderState(m_folder), before);
    }
}

TEST_F(OutputSafety, SavingAMapDocumentOverTheDocumentItReadIsSavingItAgain) {
    const CliResult result = runCli({"render", "m.xml", "--save", "m.xml"}, m_folder.string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(readBytes(m_folder / "m.xml").find("<LAYER1 NAME=\"nc\""), std::string::npos);
}

}  // namespace

namespace {

// ksp build reads its input and nothing else: the shapefile's files keep
// their bytes, also when the set is written beside them under the same
// name, and the set's projection file is a byte copy of the input's, also
// when the engine cannot read it as a coordinate system.
TEST_F(OutputSafety, KspBuildLeavesItsInputAndCopiesItsProjectionFile) {
    const std::string readable = readBytes(m_folder / "nc.prj");
    for (const std::string& prj :
         {readable, std::string("PROJCS[\"no system the engine reads\"")}) {
        std::ofstream(m_folder / "nc.prj", std::ios::binary) << prj;
        for (const char* output : {"nc.ksp", "out.ksp"}) {
            SCOPED_TRACE(output);
            std::map<std::string, std::string> inputs;
            for (const char* name : {"nc.shp", "nc.shx", "nc.dbf", "nc.prj", "nc.cpg"})
                inputs[name] = readBytes(m_folder / name);
            const CliResult result = runCli({"ksp", "build", "nc.shp", output}, m_folder.string());
            ASSERT_EQ(result.status, 0) << result.err;
            for (const auto& [name, bytes] : inputs) EXPECT_EQ(readBytes(m_folder / name), bytes);
            const std::string stem = fs::path(output).stem().string();
            EXPECT_EQ(readBytes(m_folder / (stem + ".prj")), prj);
        }
    }
}

}  // namespace
