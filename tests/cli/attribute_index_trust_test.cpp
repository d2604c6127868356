// An attribute index whose table changed in place while keeping its length,
// record count and modification time: the rows it answers are checked
// against the table, and a disagreement sends the query to the table.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

// Replaces the first `from` in the file by `to` (as long), keeping the
// file's modification time.
void replaceKeepingTime(const fs::path& path, const std::string& from, const std::string& to) {
    const fs::file_time_type time = fs::last_write_time(path);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
    fs::last_write_time(path, time);
}

TEST(AttributeIndexTrust, AnIndexOfAnEditedTableAnswersNoWrongRow) {
    const fs::path folder =
        fs::temp_directory_path() / ("corvane-kai-trust-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* extension : {"shp", "shx", "dbf", "prj"}) {
        fs::copy_file(std::string(CORVANE_TEST_DATA) + "/hostile/sound." + extension,
                      folder / (std::string("t.") + extension));
    }
    ASSERT_EQ(runCli({"index", "build", "t.shp", "NAME"}, folder.string()).status, 0);
    replaceKeepingTime(folder / "t.dbf", "Ashe", "Xshe");

    const CliResult gone = runCli({"info", "t.shp", "--where", "NAME = 'Ashe'"}, folder.string());
    EXPECT_EQ(gone.status, 0) << gone.err;
    EXPECT_NE(gone.out.find("Matching NAME = 'Ashe': 0"), std::string::npos) << gone.out;
    EXPECT_NE(gone.err.find("t.KAI: the attribute indexes are not used, as a record it lists"),
              std::string::npos)
        << gone.err;
    fs::remove_all(folder);
}

}  // namespace
