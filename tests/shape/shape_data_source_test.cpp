// Opening and creating shapefiles through a shape data source: the folder
// parameter, companions that are missing or lie, projection files, and the
// parameters of a new shapefile.

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/shape/shape_feature.h"
#include "data/shape/shape_record_writer.h"
#include "geometry/geometry.h"
#include "kcp/kcp_error.h"
#include "shape_test_support.h"

namespace {

using Bytes = std::vector<char>;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
// which the size checks in the put functions then catch.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the bytes are written out before a test opens the file again.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

// Shifts by 24, 16, 8 and 0, so 0x7ffffff0 is stored as 7f ff ff f0. An offset too near the end
// fails the test and leaves the bytes untouched.
void putBigEndian(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    ASSERT_LE(offset + 4, bytes.size());
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>(value >> (24 - 8 * i));
}

// Shifts by 0, 8, 16 and 24: 1000000 is 0x000f4240 and is stored as 40 42 0f 00.
void putLittleEndian(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    ASSERT_LE(offset + 4, bytes.size());
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>(value >> (8 * i));
}

// GoogleTest builds a new fixture for each test, so every test starts with a scratch folder of its
// own and may damage the files in it.
class ShapeDataSourceTest : public ShapeSourceTest, public testing::Test {
protected:
    ScratchFolder m_folder;
};

TEST_F(ShapeDataSourceTest, OpensAShapefileOnceWithItsProjection) {
    KShapeDataSource* source = openFolder(vectorDataFolder());
    ASSERT_TRUE(source);
    EXPECT_STREQ(source->getClassName(), "KShapeDataSource");
    EXPECT_EQ(source->getType(), 1);
    // Opening the same folder again must give the same source object; the data set below is shared
    // in the same way, and the second open leaves the count at 1.
    EXPECT_EQ(openFolder(vectorDataFolder()), source);

    KDataSet* nc = source->openDataSet("nc");
    ASSERT_TRUE(nc);
    EXPECT_STREQ(nc->getClassName(), "KShapeDataSet");
    EXPECT_STREQ(nc->getName(), "nc");
    EXPECT_EQ(nc->getDataSource(), source);
    EXPECT_EQ(source->openDataSet("nc"), nc);
    EXPECT_EQ(source->getDataSetCount(), 1);

    auto* shape = static_cast<KShapeDataSet*>(nc);
    EXPECT_EQ(shape->getFeatureCount(), 100);
    ASSERT_TRUE(shape->getCRS());
    EXPECT_EQ(shape->getCRS()->getCrsKind(), KCRS_Geographic);
    EXPECT_STREQ(shape->getCRS()->getName(), "GCS_North_American_1927");

    auto* utm = static_cast<KShapeDataSet*>(source->openDataSet("NY8_utm18"));
    ASSERT_TRUE(utm && utm->getCRS());
    EXPECT_EQ(utm->getCRS()->getCrsKind(), KCRS_Projected);

    // The call reports 0 and the files stay, as the reopening at the end of the test shows.
    EXPECT_EQ(source->deleteDataSet("nc"), 0);
    source->closeDataSet("nc");
    // NY8_utm18 was opened after nc and not closed here, yet index 0 gives null: closing a set
    // does not move a later one into its place.
    EXPECT_EQ(source->getDataSetAt(0), nullptr);
    EXPECT_TRUE(source->openDataSet("nc"));
}

TEST_F(ShapeDataSourceTest, FolderSpellings) {
    copyShapefile("nc", m_folder.path());
    for (const std::string& folder : {m_folder.path() + "/", m_folder.path() + "\\"}) {
        // A new driver for each spelling has no source from the other round that it could return
        // instead.
        KShapeDriver driver;
        KRef<KParameters> request(new KParameters);
        addString(*request, "DIR", folder.c_str());
        KDataSource* source = driver.open(request.get());
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->openDataSet("nc")) << folder;
    }

    KRef<KParameters> noFolder(new KParameters);
    // A folder given as a number still yields a source; the failure shows only when a data set is
    // opened from it.
    addInt(*noFolder, "DIR", 3);
    KDataSource* source = m_driver.open(noFolder.get());
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->openDataSet("nc"));
}

// The name nc.1974 holds a dot of its own, so extensions must be appended to it. Replacing what
// follows the last dot would look for nc.shp, which is not in the folder. The second set has upper
// case extensions, which are different files on a case sensitive file system.
TEST_F(ShapeDataSourceTest, NamesWithDotsAndUpperCaseExtensions) {
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
        std::filesystem::copy_file(vectorDataFolder() + "/nc" + extension,
                                   m_folder.path("nc.1974") + extension);
        std::string upper = extension;
        for (char& c : upper) c = static_cast<char>(std::toupper(c));
        std::filesystem::copy_file(vectorDataFolder() + "/nc" + extension,
                                   m_folder.path("NC") + upper);
    }
    KShapeDataSource* source = openFolder(m_folder.path());
    for (const char* name : {"nc.1974", "NC"}) {
        auto* dataSet = static_cast<KShapeDataSet*>(source->openDataSet(name));
        ASSERT_TRUE(dataSet) << name;
        EXPECT_EQ(dataSet->getFeatureCount(), 100);
        EXPECT_TRUE(dataSet->getCRS()) << name;
    }
}

TEST_F(ShapeDataSourceTest, MissingCompanionsOpenNothing) {
    for (const char* missing : {".dbf", ".shx", ".shp"}) {
        // A folder for each round, so that exactly one companion is missing at a time.
        ScratchFolder folder;
        copyShapefile("nc", folder.path());
        std::filesystem::remove(folder.path("nc") + missing);
        KShapeDataSource* source = openFolder(folder.path());
        EXPECT_FALSE(source->openDataSet("nc")) << missing;
        // A failed open must not leave an entry behind in the source.
        EXPECT_EQ(source->getDataSetCount(), 0);
    }
    KShapeDataSource* source = openFolder(m_folder.path());
    EXPECT_FALSE(source->openDataSet("absent"));
    EXPECT_FALSE(source->openDataSet(nullptr));
}

TEST_F(ShapeDataSourceTest, UnreadableProjectionLeavesNoSystem) {
    copyShapefile("nc", m_folder.path());
    // The bracket is never closed, so the text does not parse. The data set must open all the
    // same, with its 100 records and no coordinate system, just as it does when the .prj is
    // absent.
    writeTextFile(m_folder.path("nc.prj"), "PROJCS[\"broken\"");
    auto* broken = static_cast<KShapeDataSet*>(openSet(m_folder.path(), "nc"));
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->getCRS());
    EXPECT_EQ(broken->getFeatureCount(), 100);

    copyShapefile("esri_cities", m_folder.path());
    std::filesystem::remove(m_folder.path("esri_cities.prj"));
    auto* none = static_cast<KShapeDataSet*>(openSet(m_folder.path(), "esri_cities"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->getCRS());
}

TEST_F(ShapeDataSourceTest, HeadersThatLieAreRefused) {
    copyShapefile("nc", m_folder.path());
    // The intact bytes are kept so that each damaged file is put back before the next one is
    // tried; otherwise the second refusal could come from the first lie.
    const Bytes shx = readFile(m_folder.path("nc.shx"));
    const Bytes dbf = readFile(m_folder.path("nc.dbf"));
    KShapeDataSource* source = openFolder(m_folder.path());

    // An index that claims many more records than it holds.
    Bytes longIndex = shx;
    // Bytes 24 to 27 of the header hold the file length in 16 bit words, high byte first, and the
    // record count follows from it. The value is still positive as a signed 32 bit number, but
    // doubling it to get bytes no longer fits in one.
    putBigEndian(longIndex, 24, 0x7ffffff0);
    writeFile(m_folder.path("nc.shx"), longIndex);
    EXPECT_FALSE(source->openDataSet("nc"));
    writeFile(m_folder.path("nc.shx"), shx);

    // A table that claims more records than the file holds.
    Bytes longTable = dbf;
    // The record count of a .dbf sits at offset 4, low byte first; the table really holds 100
    // rows.
    putLittleEndian(longTable, 4, 1000000);
    writeFile(m_folder.path("nc.dbf"), longTable);
    EXPECT_FALSE(source->openDataSet("nc"));
    writeFile(m_folder.path("nc.dbf"), dbf);

    // With both files restored the same source opens the set, so the refusals came from the edited
    // numbers and an earlier failure is not remembered.
    EXPECT_TRUE(source->openDataSet("nc"));
}

// A record whose index entry points past the end of the .shp reads as a
// feature without geometry; the records around it are unharmed, and a
// spatial query passes over it.
TEST_F(ShapeDataSourceTest, RecordsThatLieHaveNoGeometry) {
    copyShapefile("nc", m_folder.path());
    Bytes shx = readFile(m_folder.path("nc.shx"));
    // Index entries follow the 100 byte header, 8 bytes each: first the offset, then the content
    // length. This overwrites the offset of record 5 at byte 140, and the next line the length of
    // record 6 at byte 152, so both halves of an entry are covered.
    putBigEndian(shx, 100 + 8 * 5, 0x7ffffff0);
    putBigEndian(shx, 100 + 8 * 6 + 4, 0x7ffffff0);
    writeFile(m_folder.path("nc.shx"), shx);

    auto* dataSet = static_cast<KShapeDataSet*>(openSet(m_folder.path(), "nc"));
    ASSERT_TRUE(dataSet);
    KRef<KFeatureCursor> cursor(dataSet->query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    int read = 0;
    while (KRef<KFeature> feature{cursor->nextFeature()}) {
        // The query has no filter, so the running count equals the record number.
        const bool broken = read == 5 || read == 6;
        EXPECT_EQ(feature->getGeometry() == nullptr, broken) << read;
        // Attributes come from the .dbf, so a broken index entry does not affect them.
        EXPECT_TRUE(feature->getValue(4)) << read;
        ++read;
    }
    EXPECT_EQ(read, 100);
}

// One row of the table below. A null string means that the parameter is left out of the request,
// which is a different case from giving it a value that does not count as true.
struct CreateCase {
    const char* shapeType;
    const char* hasZ;
    const char* hasM;
    // 0: refused.
    int expected;
};

class ShapeCreateTypes : public ShapeSourceTest, public testing::TestWithParam<CreateCase> {};

TEST_P(ShapeCreateTypes, ShapeTypeFromParameters) {
    const CreateCase c = GetParam();
    ScratchFolder folder;
    KShapeDataSource* source = openFolder(folder.path());
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "NAME", "made");
    if (c.shapeType) addString(*parameters, "SHPTYPE", c.shapeType);
    if (c.hasZ) addString(*parameters, "HASZ", c.hasZ);
    if (c.hasM) addString(*parameters, "HASM", c.hasM);
    ASSERT_EQ(source->createDataSet(parameters.get()), c.expected ? 1 : 0);
    // Creating only writes the files; the data set is not open until openDataSet is called.
    EXPECT_EQ(source->getDataSetCount(), 0);
    if (!c.expected) {
        // A refusal must come before anything is written, so no .shp may be left in the folder.
        EXPECT_FALSE(std::filesystem::exists(folder.path("made.shp")));
        return;
    }
    auto* made = static_cast<KShapeDataSet*>(source->openDataSet("made"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getShapeHandle()->shape_type, c.expected);
    EXPECT_EQ(made->getFeatureCount(), 0);
}

// Only the exact text TRUE switches an axis on: "true" still gives a plain SHPT_ARC, and "no"
// counts as false. With both flags on the Z type is chosen, as Z records have room for M. Shape
// names are case sensitive, so "Point" is refused, and so is a request in which the shape type or
// either flag is missing.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ShapeCreateTypes,
    testing::Values(
        CreateCase{"POINT", "FALSE", "FALSE", SHPT_POINT}, CreateCase{"POLYLINE", "", "", SHPT_ARC},
        CreateCase{"POLYGON", "FALSE", "FALSE", SHPT_POLYGON},
        CreateCase{"MULTIPOINT", "no", "no", SHPT_MULTIPOINT},
        CreateCase{"POLYGON", "TRUE", "FALSE", SHPT_POLYGONZ},
        CreateCase{"POLYGON", "FALSE", "TRUE", SHPT_POLYGONM},
        CreateCase{"POLYGON", "TRUE", "TRUE", SHPT_POLYGONZ},
        CreateCase{"POINT", "TRUE", "FALSE", SHPT_POINTZ},
        CreateCase{"MULTIPOINT", "FALSE", "TRUE", SHPT_MULTIPOINTM},
        CreateCase{"POLYLINE", "true", "FALSE", SHPT_ARC}, CreateCase{"Point", "FALSE", "FALSE", 0},
        CreateCase{"RECTANGLE", "FALSE", "FALSE", 0}, CreateCase{"POINT", nullptr, "FALSE", 0},
        CreateCase{"POINT", "FALSE", nullptr, 0}, CreateCase{nullptr, "FALSE", "FALSE", 0}));

// Fields are declared by numbered parameters. Number 2 is dropped because "int" in lower case is
// no known type, and number 5 because it has no type; the gap at 2 does not stop 3 and 4 from
// being read. Three fields remain, with their names in upper case.
TEST_F(ShapeDataSourceTest, CreatesTheDeclaredFields) {
    KShapeDataSource* source = openFolder(m_folder.path());
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "NAME", "fields");
    addString(*parameters, "SHPTYPE", "POINT");
    addString(*parameters, "HASZ", "FALSE");
    addString(*parameters, "HASM", "FALSE");
    addString(*parameters, "FIELDNAME1", "count");
    addString(*parameters, "FIELDTYPE1", "INT");
    addInt(*parameters, "FIELDLENGTH1", 9);
    addString(*parameters, "FIELDNAME2", "skipped");
    addString(*parameters, "FIELDTYPE2", "int");
    addString(*parameters, "FIELDNAME3", "ratio");
    addString(*parameters, "FIELDTYPE3", "DOUBLE");
    addInt(*parameters, "FIELDLENGTH3", 19);
    addInt(*parameters, "FIELDDECIMALS3", 11);
    addString(*parameters, "FIELDNAME4", "label");
    addString(*parameters, "FIELDTYPE4", "STRING");
    // Given as text while the other lengths are integers. It is not taken as a length: the field
    // ends up 6 wide, not 40, in the sizes checked below.
    addString(*parameters, "FIELDLENGTH4", "40");
    addString(*parameters, "FIELDNAME5", "untyped");
    ASSERT_EQ(source->createDataSet(parameters.get()), 1);

    auto* made = static_cast<KShapeDataSet*>(source->openDataSet("fields"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->getFieldCount(), 3);
    EXPECT_STREQ(made->getFieldName(0), "COUNT");
    EXPECT_EQ(made->getFieldType(0), KDT_Integer);
    EXPECT_STREQ(made->getFieldName(1), "RATIO");
    EXPECT_EQ(made->getFieldType(1), KDT_Double);
    EXPECT_STREQ(made->getFieldName(2), "LABEL");
    EXPECT_EQ(made->getFieldType(2), KDT_String);
    const DBFInfo* table = made->getTableHandle();
    EXPECT_EQ(table->field_size, (std::vector<int>{9, 19, 6}));
    EXPECT_EQ(table->field_decimals, (std::vector<int>{0, 11, 0}));
    // Integers are stored as N and doubles as F, which is how the two number types stay apart in
    // the table.
    EXPECT_EQ(table->field_type, (std::vector<char>{'N', 'F', 'C'}));
    EXPECT_EQ(table->code_page, "UTF-8");
}

// A request without field parameters still gets one column, an integer named ID that is 6 wide, so
// the table is never without fields.
TEST_F(ShapeDataSourceTest, TableWithoutDeclaredFieldsGetsAnId) {
    KShapeDataSource* source = openFolder(m_folder.path());
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "NAME", "bare");
    addString(*parameters, "SHPTYPE", "POLYGON");
    addString(*parameters, "HASZ", "FALSE");
    addString(*parameters, "HASM", "FALSE");
    ASSERT_EQ(source->createDataSet(parameters.get()), 1);
    auto* made = static_cast<KShapeDataSet*>(source->openDataSet("bare"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->getFieldCount(), 1);
    EXPECT_STREQ(made->getFieldName(0), "ID");
    EXPECT_EQ(made->getTableHandle()->field_size[0], 6);
    EXPECT_EQ(made->getFieldType(0), KDT_Integer);
}

TEST_F(ShapeDataSourceTest, CreateFailsCleanlyWhereNothingCanBeWritten) {
    // Opening a source does not check that its folder exists, so the failure appears only when
    // files have to be created.
    KShapeDataSource* source = openFolder(m_folder.path("no/such/folder"));
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "NAME", "lost");
    addString(*parameters, "SHPTYPE", "POINT");
    addString(*parameters, "HASZ", "FALSE");
    addString(*parameters, "HASM", "FALSE");
    EXPECT_EQ(source->createDataSet(parameters.get()), 0);
    EXPECT_EQ(source->createDataSet(nullptr), 0);
}

// ---- Data nobody may write ----

// Every message the error channel sends while the object lives.
class ErrorMessages {
public:
    // The handler keeps the address of m_messages, so the object must stay where it is while it is
    // registered. Handlers form a stack: objects of this kind must go in the reverse order of
    // their creation, which scopes ensure.
    ErrorMessages() { KCPPushErrorHandlerEx(record, &m_messages); }
    ~ErrorMessages() { KCPPopErrorHandler(); }
    bool has(const std::string& part) const {
        for (const std::string& message : m_messages)
            if (message.find(part) != std::string::npos) return true;
        return false;
    }

private:
    // Static because the channel takes a plain function; the list to append to comes back through
    // the user data pointer. The text is copied into a string, so it outlasts the call.
    static void record(int, int, const char* message) {
        static_cast<std::vector<std::string>*>(KCPGetErrorHandlerUserData())->push_back(message);
    }
    std::vector<std::string> m_messages;
};

// This thread checks file permissions as an ordinary user for as long as
// the object lives: the superuser, who runs the tests on CI, may write
// anything, so read-only files alone would prove nothing.
class OrdinaryUser {
public:
    OrdinaryUser() {
        // On Linux setfsuid changes only the id used for file access, and only for the calling
        // thread. The effective id stays 0, which is why the destructor can test it again and
        // switch back. For a user who is not the superuser both do nothing.
        if (geteuid() == 0) setfsuid(65534);
    }
    ~OrdinaryUser() {
        if (geteuid() == 0) setfsuid(0);
    }
};

// The folder and the files in it readable by all and writable by none.
void makeReadOnly(const std::string& folder) {
    // Files lose their write bits but stay readable. The folder keeps its execute bits, without
    // which the files in it could not be reached, and without its write bits no file can be added
    // or removed. Subfolders are not descended into.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        chmod(entry.path().c_str(), 0444);
    chmod(folder.c_str(), 0555);
}

TEST_F(ShapeDataSourceTest, ReadOnlyDataOpensAndSaysWhyItCannotBeWritten) {
    const std::string folder = m_folder.path("read-only");
    std::filesystem::create_directory(folder);
    copyShapefile("nc", folder);
    // The ordinary user must be able to pass through the parent folder as well, or even reading
    // would fail.
    chmod(m_folder.path().c_str(), 0755);
    makeReadOnly(folder);
    {
        // The block limits the change of user: it must be over before the last chmod, which only
        // the owner of the folder or the superuser may do.
        OrdinaryUser user;
        // Mode r+b asks for write access without creating or truncating the file. If it succeeds
        // the permissions are not in force and the checks below would prove nothing, so the test
        // stops.
        FILE* writable = std::fopen((folder + "/nc.dbf").c_str(), "r+b");
        if (writable) std::fclose(writable);
        ASSERT_FALSE(writable) << "the files are still writable";
        KShapeDataSource* source = openFolder(folder);
        ASSERT_TRUE(source);
        auto* set = static_cast<KShapeDataSet*>(source->openDataSet("nc"));
        ASSERT_TRUE(set);
        EXPECT_EQ(set->getFeatureCount(), 100);
        KRef<KFeatureCursor> all(set->query(nullptr, nullptr));
        ASSERT_TRUE(all);
        EXPECT_EQ(all->getCount(), 100);

        // What must write says so, and changes nothing.
        ErrorMessages errors;
        EXPECT_EQ(set->createIndex("NAME"), 0);
        ASSERT_EQ(source->beginEdit(), 1);
        // The edit session accepts the deletion, since it is only recorded at this point; the
        // write is attempted in endEdit(true), which returns 0.
        source->startEditOperation();
        KRef<KShapeFeature>(set->readFeature(0))->deleteFeature();
        source->stopEditOperation();
        EXPECT_EQ(source->endEdit(true), 0);
        EXPECT_TRUE(errors.has("cannot write " + folder + "/nc")) << folder;
        // After the failed save the session is still open, and giving up the changes ends it
        // successfully.
        EXPECT_EQ(source->endEdit(false), 1);
        // Writes a row directly, without an edit session, so the refusal must come from this path
        // as well, naming the file and the reason given by the system.
        EXPECT_EQ(writeShapeRow(*set, 0, {}), 0);
        EXPECT_TRUE(errors.has("cannot write " + folder + "/nc.shp: Permission denied"));
    }
    // Files can be removed from a folder only if it is writable, so the permission is restored
    // before the scratch folder goes.
    chmod(folder.c_str(), 0755);
}

}  // namespace
