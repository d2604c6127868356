// Opening OGR data sets: the registration, the parameters, the list of open
// sets, and files OGR refuses.

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/driver_registry.h"
#include "data/ogr/ogr_data_set.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "ogr_test_support.h"

namespace {

// Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
// cannot be opened gives an empty string, not an error.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void addString(KParameters& parameters, const char* name, const char* text) {
    KDataString value(text);
    parameters.addParameter(&value, name);
}

// The options are global to the process, so the test spoils both encodings on purpose and
// registers again. The second call must put them back to UTF-8 while keeping the driver object
// that is already registered.
TEST(OGRRegistration, RegistersOnceAndSetsTheEncodingsEveryTime) {
    const char* dataFolder = CPLGetConfigOption("GDAL_DATA", nullptr);
    // Copied into a string because GDAL may reuse or free the returned buffer when options change.
    // An unset option is treated like an empty one, here and in the comparison at the end.
    const std::string dataFolderBefore = dataFolder ? dataFolder : "";
    registerOGRDriver();
    KDriver* driver = findDriver("OGR");
    ASSERT_NE(driver, nullptr);
    EXPECT_STREQ(driver->getName(), "OGR");
    EXPECT_NE(dynamic_cast<KOGRDriver*>(driver), nullptr);
    EXPECT_STREQ(CPLGetConfigOption("DXF_ENCODING", ""), "UTF-8");
    EXPECT_STREQ(CPLGetConfigOption("SHAPE_ENCODING", ""), "UTF-8");

    CPLSetConfigOption("DXF_ENCODING", "CP1252");
    CPLSetConfigOption("SHAPE_ENCODING", "");
    registerOGRDriver();
    EXPECT_EQ(findDriver("OGR"), driver);
    EXPECT_STREQ(CPLGetConfigOption("DXF_ENCODING", ""), "UTF-8");
    EXPECT_STREQ(CPLGetConfigOption("SHAPE_ENCODING", ""), "UTF-8");

    // GDAL's data folder stays GDAL's own default.
    dataFolder = CPLGetConfigOption("GDAL_DATA", nullptr);
    EXPECT_EQ(dataFolder ? dataFolder : "", dataFolderBefore);
}

// Goes the way a caller does, from the DRIVER parameter through the registry to the OGR driver.
// The same request must lead to the same source object.
TEST(OGRRegistration, OpenDataSourceReachesTheDriver) {
    registerOGRDriver();
    KRef<KParameters> request(new KParameters);
    addString(*request, "DRIVER", "OGR");
    addString(*request, "DIR", testDataPath(kMapInfoCounties.folder).c_str());
    addString(*request, "EXT", "tab");
    KDataSource* source = openDataSource(request.get());
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->getClassName(), "KOGRDataSource");
    EXPECT_EQ(openDataSource(request.get()), source);
    KDataSet* dataSet = source->openDataSet("nc");
    ASSERT_NE(dataSet, nullptr);
    EXPECT_STREQ(dataSet->getClassName(), "KOGRDataSet");
    // The source belongs to the shared registry and outlasts this test, so the set is closed here
    // and not left open for whatever runs next.
    source->closeDataSet("nc");
}

// Each test gets a driver of its own, so the checks that count data sets start from an empty list,
// whatever the registry tests have opened.
class OGRSourceTest : public ::testing::Test {
protected:
    KOGRDataSource* mapInfoSource() {
        return openOGRSource(m_driver, testDataPath(kMapInfoCounties.folder), "tab");
    }

    KOGRDriver m_driver;
};

// Each editing call must report 0 and change nothing. The count at the end confirms that the
// refused createDataSet left no entry behind.
TEST_F(OGRSourceTest, SourceIsReadOnly) {
    KOGRDataSource* source = mapInfoSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getType(), 1);
    EXPECT_EQ(source->beginEdit(), 0);
    EXPECT_EQ(source->isEditing(), 0);
    EXPECT_EQ(source->endEdit(true), 0);
    EXPECT_EQ(source->undo(), 0);
    EXPECT_EQ(source->getCurrentOperation(), 0);
    EXPECT_EQ(source->deleteDataSet("nc"), 0);
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "NAME", "new");
    EXPECT_EQ(source->createDataSet(parameters.get()), 0);
    EXPECT_EQ(source->getDataSetCount(), 0);
}

// Closing empties the entry but keeps its place: the count stays 1 and index 0 is null until the
// set is opened again, which fills the same place. The first pointer must not be used once the set
// is closed.
TEST_F(OGRSourceTest, OpenSetIsReturnedAgainUntilClosed) {
    KOGRDataSource* source = mapInfoSource();
    ASSERT_NE(source, nullptr);
    KDataSet* first = source->openDataSet("nc");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getName(), "nc");
    EXPECT_EQ(first->getDataSource(), source);
    EXPECT_EQ(source->openDataSet("nc"), first);
    EXPECT_EQ(source->getDataSetCount(), 1);

    source->closeDataSet("nc");
    EXPECT_EQ(source->getDataSetCount(), 1);
    EXPECT_EQ(source->getDataSetAt(0), nullptr);
    KDataSet* reopened = source->openDataSet("nc");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(source->getDataSetAt(0), reopened);
    // A full count shows that the reopened set reads its file again and is not just an empty
    // shell.
    EXPECT_EQ(static_cast<KOGRDataSet*>(reopened)->getFeatureCount(), 100);
}

TEST_F(OGRSourceTest, FolderMayEndWithItsSeparator) {
    KOGRDataSource* source =
        openOGRSource(m_driver, testDataPath(kMapInfoCounties.folder) + "/", "tab");
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source->openDataSet("nc"), nullptr);
}

// Opening a source does not check its parameters: the driver returns one even without a folder or
// an extension. The lack shows only when a data set is asked for, which then gives null and adds
// nothing to the list.
TEST_F(OGRSourceTest, MissingOrMistypedParametersOpenNothing) {
    const std::string folder = testDataPath(kMapInfoCounties.folder);
    KRef<KParameters> noExtension(new KParameters);
    addString(*noExtension, "DIR", folder.c_str());
    KRef<KParameters> noFolder(new KParameters);
    addString(*noFolder, "EXT", "tab");
    KRef<KParameters> numberExtension(new KParameters);
    addString(*numberExtension, "DIR", folder.c_str());
    KDataInt number(7);
    numberExtension->addParameter(&number, "EXT");

    for (KParameters* request : {noExtension.get(), noFolder.get(), numberExtension.get()}) {
        KDataSource* source = m_driver.open(request);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->openDataSet("nc"), nullptr);
        EXPECT_EQ(source->getDataSetCount(), 0);
    }
    EXPECT_EQ(mapInfoSource()->openDataSet(nullptr), nullptr);
}

// The extension only names the file: every OGR driver is asked in turn, so
// a DXF drawing saved under a .tab name still opens, as DXF.
TEST_F(OGRSourceTest, EveryOGRDriverIsTried) {
    ScratchFolder folder;
    folder.write("roads.tab", fileBytes(fixturePath(kDxfCounties)));
    KOGRDataSource* source = openOGRSource(m_driver, folder.path().string(), "tab");
    ASSERT_NE(source, nullptr);
    auto* dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet("roads"));
    ASSERT_NE(dataSet, nullptr);
    // The drawing has 108 features while the MapInfo table has 100, and EntityHandle is a field
    // that OGR's DXF reader supplies. Together they show which reader took the file.
    EXPECT_EQ(dataSet->getFeatureCount(), 108);
    EXPECT_EQ(dataSet->getFieldIndex("EntityHandle"), 4);
}

// Files OGR refuses give no data set and leave the list as it was.
class OGRRefusedFileTest : public ::testing::Test {
protected:
    // OGR reports an error for many of these files, and the quiet handler keeps that out of the
    // test log. Handlers form a stack, so each push needs its pop; TearDown runs even when an
    // assertion has ended the test early.
    void SetUp() override { CPLPushErrorHandler(CPLQuietErrorHandler); }
    void TearDown() override { CPLPopErrorHandler(); }

    KOGRDriver m_driver;
    // All the cases of one test write into this folder and nothing is cleared in between, so each
    // case needs file names of its own.
    ScratchFolder m_folder;
};

// Covers the ways a file can fail: absent, empty, garbage, cut short, lacking its companions,
// without a layer, or with a damaged companion. In the last case only the .map is cut, to 1000
// bytes, so the refusal comes from that file alone.
TEST_F(OGRRefusedFileTest, NoDataSetForFilesOGRRefuses) {
    const std::string dxf = fileBytes(fixturePath(kDxfCounties));
    const std::string tab = fileBytes(testDataPath("vector/mapinfo/nc.tab"));
    const std::string map = fileBytes(testDataPath("vector/mapinfo/nc.map"));
    const std::string dat = fileBytes(testDataPath("vector/mapinfo/nc.dat"));
    const std::string id = fileBytes(testDataPath("vector/mapinfo/nc.id"));
    // The length is given because the text holds zero bytes. Built from the literal alone, the
    // string would end at the first of them, after 26 bytes.
    const std::string garbage("\x01\x7f garbage \xff\xfe not a table \x00\x00 at all", 36);
    const struct {
        const char* name;
        const char* extension;
        std::vector<std::pair<const char*, std::string>> files;
    } cases[] = {
        {"missing", "tab", {}},
        {"missing", "dxf", {}},
        {"empty", "tab", {{"empty.tab", ""}}},
        {"empty", "dxf", {{"empty.dxf", ""}}},
        {"garbage", "tab", {{"garbage.tab", garbage}}},
        {"garbage", "dxf", {{"garbage.dxf", garbage}}},
        {"cut", "dxf", {{"cut.dxf", dxf.substr(0, 3000)}}},
        {"nodata", "tab", {{"nodata.tab", tab}}},
        // OGR opens it, but it has no layer to show.
        {"nolayer", "vrt", {{"nolayer.vrt", "<OGRVRTDataSource></OGRVRTDataSource>"}}},
        {"badmap",
         "tab",
         {{"badmap.tab", tab},
          {"badmap.map", map.substr(0, 1000)},
          {"badmap.dat", dat},
          {"badmap.id", id}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.name) + "." + entry.extension);
        for (const auto& [file, bytes] : entry.files) m_folder.write(file, bytes);
        KOGRDataSource* source = openOGRSource(m_driver, m_folder.path().string(), entry.extension);
        ASSERT_NE(source, nullptr);
        // Taken before the call and not assumed to be 0, since the cases share one driver and one
        // folder.
        const int listed = source->getDataSetCount();
        EXPECT_EQ(source->openDataSet(entry.name), nullptr);
        EXPECT_EQ(source->getDataSetCount(), listed);
    }
}

// A table whose .dat is cut short still opens in OGR; the driver reads
// exactly the features OGR can read and stops where OGR stops.
TEST_F(OGRRefusedFileTest, CutTableReadsWhatOGRReads) {
    m_folder.write("cut.tab", fileBytes(testDataPath("vector/mapinfo/nc.tab")));
    m_folder.write("cut.map", fileBytes(testDataPath("vector/mapinfo/nc.map")));
    m_folder.write("cut.id", fileBytes(testDataPath("vector/mapinfo/nc.id")));
    m_folder.write("cut.dat", fileBytes(testDataPath("vector/mapinfo/nc.dat")).substr(0, 500));
    // Reads the same cut copy through OGR directly, so the expected count follows the installed
    // OGR and is not written down as a fixed number.
    const PeerLayer peer = readPeerLayer((m_folder.path() / "cut.tab").string());

    KOGRDataSource* source = openOGRSource(m_driver, m_folder.path().string(), "tab");
    ASSERT_NE(source, nullptr);
    auto* dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet("cut"));
    ASSERT_NE(dataSet, nullptr);
    // A null filter asks for all the records.
    const std::vector<int> records = queriedRecords(*dataSet, nullptr);
    EXPECT_EQ(records.size(), peer.features.size());
    // Shows that the cut really cost some features. Without this check the comparison above would
    // also pass for a table that reads in full.
    EXPECT_LT(records.size(), 100u);
}

// A MapInfo file as shipped on a disk written elsewhere: every companion
// in capitals ("PacoursIKA2.TAB", .DAT, .ID, .MAP). The table asks for
// "tab" whatever the file's case.
TEST_F(OGRSourceTest, UpperCaseFilesOpen) {
    const std::string folder = testing::TempDir() + "ogr_upper_case";
    // Clears what an earlier run may have left, since a failed assertion below returns before the
    // clean-up at the end and copy_file refuses to overwrite an existing file.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* extension : {"tab", "dat", "id", "map"}) {
        std::string upper = extension;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Copies nc.tab to Counties.TAB and likewise for the other three. The base name keeps its
        // mixed case, so only the extension differs in case from what the driver is asked for.
        std::filesystem::copy_file(testDataPath("vector/mapinfo") + "/nc." + extension,
                                   folder + "/Counties." + upper);
    }
    KOGRDataSource* source = openOGRSource(m_driver, folder, "tab");
    ASSERT_NE(source, nullptr);
    KDataSet* dataSet = source->openDataSet("Counties");
    ASSERT_NE(dataSet, nullptr);
    EXPECT_EQ(static_cast<KOGRDataSet*>(dataSet)->getFeatureCount(), 100);
    // Closed before the folder is removed, because some platforms do not delete files that are
    // still open.
    source->closeDataSet("Counties");
    std::filesystem::remove_all(folder);
}

}  // namespace
