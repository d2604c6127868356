// The projection file beside a data file: which file is read, and the
// files that are refused without blocking or reading without limit.

#include "crs/projection_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crs/coordinate_reference_system.h"
#include "kcp/kref.h"

namespace {

constexpr const char* kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

class ProjectionFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and m_folder may take it only after the call has succeeded.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane_prj_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    // The path has no extension: the reader is given "set" and looks for "set.prj" or "set.PRJ"
    // itself.
    std::string base() const { return (m_folder / "set").string(); }
    void write(const char* name, const std::string& text) const {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }

    std::filesystem::path m_folder;
};

TEST_F(ProjectionFileTest, LowerCaseFirstThenUpperCase) {
    EXPECT_EQ(KReadProjectionFile(base()), nullptr);
    write("set.PRJ", kWgs84);
    KRef<KCoordinateReferenceSystem> upper(KReadProjectionFile(base()));
    ASSERT_NE(upper.get(), nullptr);
    // The upper-case file still holds a good text, so a null answer shows that a lower-case file
    // that cannot be parsed ends the search instead of falling back.
    write("set.prj", "not a coordinate system");
    EXPECT_EQ(KReadProjectionFile(base()), nullptr);
}

TEST_F(ProjectionFileTest, PipesFoldersAndHugeFilesAreRefused) {
    // Nothing writes to this pipe, so a plain blocking open for reading would hang the test here
    // rather than fail it.
    ASSERT_EQ(::mkfifo((m_folder / "set.prj").c_str(), 0600), 0);
    EXPECT_EQ(KReadProjectionFile(base()), nullptr);
    std::filesystem::remove(m_folder / "set.prj");
    std::filesystem::create_directory(m_folder / "set.prj");
    EXPECT_EQ(KReadProjectionFile(base()), nullptr);
    std::filesystem::remove(m_folder / "set.prj");
    // A text the first test accepts is followed by 71,680 spaces, which makes it a file of more
    // than 70 KiB.
    write("set.prj", std::string(kWgs84) + std::string(70 * 1024, ' '));
    EXPECT_EQ(KReadProjectionFile(base()), nullptr);
}

}  // namespace
