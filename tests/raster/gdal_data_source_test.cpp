// Opening rasters through the GDAL driver: parameters, file names,
// extensions in either case, the data-set list, and files GDAL cannot read.

#include "raster/gdal/gdal_data_source.h"

#include <cpl_conv.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "data/driver_registry.h"
#include "kcp/kdata.h"
#include "map/layer.h"
#include "raster/gdal/gdal_data_set.h"
#include "raster/gdal/gdal_driver.h"
#include "raster/gdal/gdal_layer.h"
#include "raster_test_support.h"

namespace {

// A source is bound to one folder and one extension when it is opened, so a test that needs
// another pair opens another source. The fixture folder is only read; tests that need other files
// put them in a ScratchFolder.
class GDALOpenTest : public ::testing::Test {
protected:
    KGDALDataSource* source(const std::string& folder, const char* extension) {
        KRef<KParameters> parameters =
            stringParameters({{"DRIVER", "GDAL"}, {"DIR", folder.c_str()}, {"EXT", extension}});
        return static_cast<KGDALDataSource*>(m_driver.open(parameters.get()));
    }

    KGDALDriver m_driver;
    const std::string m_folder = testDataPath("raster");
};

TEST_F(GDALOpenTest, RasterSetHasGdalSizeAndNorthUpEnvelope) {
    KGDALDataSource* rasters = source(m_folder, "tif");
    ASSERT_NE(rasters, nullptr);
    EXPECT_EQ(rasters->getType(), 2);
    EXPECT_STREQ(rasters->getClassName(), "KGDALDataSource");
    // A dynamic_cast of null is null, so the assertion below catches a failed open as well as a
    // set of the wrong type.
    auto* dataSet = dynamic_cast<KGDALDataSet*>(rasters->openDataSet("lux_elev"));
    ASSERT_NE(dataSet, nullptr);
    EXPECT_STREQ(dataSet->getClassName(), "KGDALDataSet");
    EXPECT_STREQ(dataSet->getName(), "lux_elev");
    EXPECT_EQ(dataSet->getDataSource(), rasters);

    // Size and transform are read separately from the data set under test, which gives the
    // expected values a source of their own.
    const GdalGeometry gdal = gdalGeometry(m_folder + "/lux_elev.tif");
    EXPECT_EQ(dataSet->getWidth(), gdal.width);
    EXPECT_EQ(dataSet->getHeight(), gdal.height);
    // The pixel height is negative: the origin is the top edge.
    ASSERT_LT(gdal.transform[5], 0.0);
    // The left and top edges are the origin, and the others lie one raster size further on. With a
    // top of 50, 90 rows and a pixel height of -0.01, for example, the bottom is 50 + 90 * -0.01 =
    // 49.1.
    const KRect envelope = dataSet->getEnvelope();
    EXPECT_DOUBLE_EQ(envelope.m_left, gdal.transform[0]);
    EXPECT_DOUBLE_EQ(envelope.m_right, gdal.transform[0] + gdal.width * gdal.transform[1]);
    EXPECT_DOUBLE_EQ(envelope.m_top, gdal.transform[3]);
    EXPECT_DOUBLE_EQ(envelope.m_bottom, gdal.transform[3] + gdal.height * gdal.transform[5]);
    EXPECT_LT(envelope.m_bottom, envelope.m_top);

    KRef<KLayer> layer(dataSet->createLayer());
    // This check is what allows the plain static_cast further down.
    ASSERT_NE(dynamic_cast<KGDALLayer*>(layer.get()), nullptr);
    EXPECT_STREQ(layer->getClassName(), "KGDALLayer");
    EXPECT_STREQ(layer->getName(), "lux_elev");
    EXPECT_EQ(layer->getType(), 2);
    EXPECT_EQ(layer->getDataSet(), dataSet);
    auto* raster = static_cast<KGDALLayer*>(layer.get());
    EXPECT_EQ(raster->getWidth(), gdal.width);
    EXPECT_EQ(raster->getHeight(), gdal.height);
    EXPECT_DOUBLE_EQ(raster->getEnvelope().m_bottom, envelope.m_bottom);
}

TEST_F(GDALOpenTest, RotationTermsAreLeftOutOfTheEnvelope) {
    KGDALDataSource* rasters = source(m_folder, "tif");
    auto* dataSet = dynamic_cast<KGDALDataSet*>(rasters->openDataSet("geomatrix"));
    ASSERT_NE(dataSet, nullptr);
    const GdalGeometry gdal = gdalGeometry(m_folder + "/geomatrix.tif");
    // If the fixture had no rotation term, the test would pass without proving anything, so that
    // is ruled out first.
    ASSERT_NE(gdal.transform[2], 0.0);
    const KRect envelope = dataSet->getEnvelope();
    EXPECT_DOUBLE_EQ(envelope.m_left, gdal.transform[0]);
    // The raster is 20 by 20 pixels. Each edge uses only the pixel size along its own axis; the
    // bounding box of the turned raster would also have to take in 20 * transform[2] in x and 20 *
    // transform[4] in y.
    EXPECT_DOUBLE_EQ(envelope.m_right, gdal.transform[0] + 20 * gdal.transform[1]);
    EXPECT_DOUBLE_EQ(envelope.m_top, gdal.transform[3]);
    EXPECT_DOUBLE_EQ(envelope.m_bottom, gdal.transform[3] + 20 * gdal.transform[5]);
}

TEST_F(GDALOpenTest, EveryFormatOfTheFixturesOpens) {
    const struct {
        const char* extension;
        const char* name;
    } files[] = {{"tif", "lux_elev_rgb"},
                 {"tif", "lux_elev_rgba"},
                 {"tif", "lux_elev_palette"},
                 {"img", "lux_elev_hfa"},
                 {"png", "lux_elev_png"}};
    for (const auto& file : files) {
        // Adds the file's name to failure messages of this round. A failed ASSERT_NE ends the
        // whole test, so the files after it are not tried.
        SCOPED_TRACE(file.name);
        KGDALDataSource* rasters = source(m_folder, file.extension);
        auto* dataSet = dynamic_cast<KGDALDataSet*>(rasters->openDataSet(file.name));
        ASSERT_NE(dataSet, nullptr);
        // The PNG is placed by its world file.
        const GdalGeometry gdal = gdalGeometry(m_folder + "/" + file.name + "." + file.extension);
        EXPECT_DOUBLE_EQ(dataSet->getEnvelope().m_left, gdal.transform[0]);
        EXPECT_DOUBLE_EQ(dataSet->getEnvelope().m_top, gdal.transform[3]);
    }
}

TEST_F(GDALOpenTest, UpperCaseExtensionOpensOnTheSecondTry) {
    ScratchFolder folder;
    // The two copies differ in the case of their extension. This needs a file system that tells
    // the two apart; on another one the first try would already find the file and the trace would
    // be shorter.
    std::filesystem::copy_file(m_folder + "/lux_elev_rgb.tif", folder.file("shouting.TIF"));
    std::filesystem::copy_file(m_folder + "/lux_elev_rgb.tif", folder.file("quiet.tif"));
    // The collector has to exist before the open whose lines it is to catch.
    CaughtReports reports("KGDALDataSource");
    KGDALDataSource* rasters = source(folder.path().string(), "tif");
    EXPECT_NE(rasters->openDataSet("shouting"), nullptr);
    // Taken before the second open further down, so the list holds one open only: the lower-case
    // try, the upper-case try and the result.
    const std::vector<std::string> trace = reports.traceOf("KGDALDataSource");
    const std::vector<std::string> expected = {"open " + folder.file("shouting.tif"),
                                               "open " + folder.file("shouting.TIF"),
                                               "open result 1"};
    EXPECT_EQ(trace, expected);
    // An extension given in upper case is tried in lower case first.
    EXPECT_NE(source(folder.path().string(), "TIF")->openDataSet("quiet"), nullptr);
}

TEST_F(GDALOpenTest, FolderWithTrailingSeparatorGetsNoSecondOne) {
    ScratchFolder folder;
    std::filesystem::copy_file(m_folder + "/lux_elev_rgb.tif", folder.file("city.tif"));
    for (const std::string& dir : {folder.path().string() + "/", folder.path().string() + "\\"}) {
        SCOPED_TRACE(dir);
        // Made anew in each round, so that front() below is the first line of this round's open.
        CaughtReports reports("KGDALDataSource");
        ASSERT_NE(source(dir, "tif")->openDataSet("city"), nullptr);
        // Comparing the traced path checks its exact text, which a successful open alone would
        // not. Both endings must give the same line, so a trailing backslash may not remain in the
        // path.
        EXPECT_EQ(reports.traceOf("KGDALDataSource").front(), "open " + folder.file("city.tif"));
    }
}

TEST_F(GDALOpenTest, EveryOpenAddsANewSetAndCloseTakesOneOut) {
    KGDALDataSource* rasters = source(m_folder, "tif");
    KDataSet* first = rasters->openDataSet("lux_elev_rgb");
    // Nothing is shared between opens of one name, so each caller gets a set of its own.
    KDataSet* second = rasters->openDataSet("lux_elev_rgb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(rasters->getDataSetCount(), 2);
    // Two sets now have this name, and closing by name takes out the first of them. Its entry
    // turns null and the second keeps index 1. The pointer in first must not be used from here on.
    rasters->closeDataSet("lux_elev_rgb");
    EXPECT_EQ(rasters->getDataSetAt(0), nullptr);
    EXPECT_EQ(rasters->getDataSetAt(1), second);
    // The next set takes the emptied entry.
    KDataSet* third = rasters->openDataSet("lux_elev");
    EXPECT_EQ(rasters->getDataSetAt(0), third);
}

TEST_F(GDALOpenTest, LayerOfAClosedSetDrawsNothingAndHasNoEnvelope) {
    KGDALDataSource* rasters = source(m_folder, "tif");
    // The KRef keeps the layer alive while its set is closed underneath it.
    KRef<KLayer> layer(rasters->openDataSet("lux_elev_rgb")->createLayer());
    rasters->closeDataSet("lux_elev_rgb");
    EXPECT_EQ(layer->getDataSet(), nullptr);
    const KRect envelope = layer->getEnvelope();
    // Right below left marks an empty envelope, the answer a layer gives once its set is gone.
    EXPECT_LT(envelope.m_right, envelope.m_left);
    MapView view(64, 64);
    view.show(layer.get());
    // The view is centred inside the area this raster covers, so a white middle pixel is due to
    // the closed set and not to looking elsewhere.
    view.setView(6.1, 49.8, 0.01);
    view.draw();
    EXPECT_TRUE(view.isWhite(32, 32));
}

TEST_F(GDALOpenTest, MissingParametersOrUnreadableFilesGiveNoSet) {
    ScratchFolder folder;
    // Both files exist, so these two opens fail on the content, while "missing" fails on the name.
    folder.write("garbage.tif", std::string(4096, 'x'));
    folder.write("empty.tif", "");
    KGDALDataSource* scratch = source(folder.path().string(), "tif");
    EXPECT_EQ(scratch->openDataSet("garbage"), nullptr);
    EXPECT_EQ(scratch->openDataSet("empty"), nullptr);
    EXPECT_EQ(scratch->openDataSet("missing"), nullptr);
    EXPECT_EQ(scratch->openDataSet(nullptr), nullptr);
    // A failed open leaves no entry behind, not even an empty one.
    EXPECT_EQ(scratch->getDataSetCount(), 0);

    // The source itself opens without EXT, and the lack shows only when a set is asked for. The
    // folder does hold lux_elev.tif, so the parameter is the sole reason for the null.
    KRef<KParameters> noExtension = stringParameters({{"DIR", m_folder.c_str()}});
    EXPECT_EQ(m_driver.open(noExtension.get())->openDataSet("lux_elev"), nullptr);
    KRef<KParameters> numericExtension = stringParameters({{"DIR", m_folder.c_str()}});
    // An EXT that holds a number instead of a string gives no set either, just like a missing one.
    KDataInt number(5);
    numericExtension->addParameter(&number, "EXT");
    EXPECT_EQ(m_driver.open(numericExtension.get())->openDataSet("lux_elev"), nullptr);
}

TEST(GDALRegistration, RegistersOnceUnderItsName) {
    registerGDALDriver();
    KDriver* driver = findDriver("GDAL");
    ASSERT_NE(driver, nullptr);
    EXPECT_STREQ(driver->getName(), "GDAL");
    // Registering again keeps the first driver, so a pointer obtained from findDriver earlier
    // remains the current one.
    registerGDALDriver();
    EXPECT_EQ(findDriver("GDAL"), driver);
    // The empty default comes back when an option is unset, so these lines fail unless something
    // has set it. Both are options of GDAL itself, hold for the whole process and stay set for the
    // tests that follow.
    EXPECT_STREQ(CPLGetConfigOption("GDAL_FORCE_CACHING", ""), "YES");
    EXPECT_STREQ(CPLGetConfigOption("GDAL_FILENAME_IS_UTF8", ""), "NO");
}

}  // namespace
