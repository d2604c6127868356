// Records whose stored box is not all numbers (hostile/shp_nan_box: the
// first record's box begins with a NaN): the spatial index written for them
// and the views drawn through it keep every record.

#include <gtest/gtest.h>
#include <ogr_api.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

class RecordBoxes : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("corvane-boxes-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        for (const char* extension : {"shp", "shx", "dbf", "prj"}) {
            fs::copy_file(std::string(CORVANE_TEST_DATA) + "/hostile/shp_nan_box." + extension,
                          m_folder / (std::string("n.") + extension));
        }
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

// The features GDAL's own reader finds over the box through the .qix.
long long ogrCountIn(const fs::path& shp, double minx, double miny, double maxx, double maxy) {
    OGRRegisterAll();
    OGRDataSourceH source = OGROpen(shp.c_str(), FALSE, nullptr);
    if (!source) return -1;
    OGRLayerH layer = OGR_DS_GetLayer(source, 0);
    OGR_L_SetSpatialFilterRect(layer, minx, miny, maxx, maxy);
    long long count = 0;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        ++count;
        OGR_F_Destroy(feature);
    }
    OGR_DS_Destroy(source);
    return count;
}

TEST_F(RecordBoxes, ARecordWithANanBoxStaysInTheSpatialIndex) {
    const CliResult built = runCli({"index", "spatial", "n.shp"}, m_folder.string());
    ASSERT_EQ(built.status, 0) << built.err;
    ASSERT_TRUE(fs::exists(m_folder / "n.qix"));
    EXPECT_EQ(ogrCountIn(m_folder / "n.shp", -82, 36, -80, 37), 3);
    // A view over part of the layer is drawn through the index; all three
    // counties meet it.
    const CliResult drawn = runCli({"render", "n.shp", "--extent", "-81.5,36.3,-80.6,36.5", "-o",
                                    "out.png", "--stats"},
                                   m_folder.string());
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(statValue(drawn.err, "features drawn"), 3) << drawn.err;
}

}  // namespace
