// Attribute values through edit sessions on shapefiles: absent numbers stay
// absent, and doubles saved into integer fields are held within int.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "kcp/kdata.h"
#include "ogr_reader.h"
#include "shape_edit_test_support.h"
#include "shape_test_support.h"

namespace {

// Fills a field of a record in the table with the given character, as
// writers do for a number they do not know ('*', or blanks).
void fillTableField(const std::string& dbfPath, int record, const char* field, char fill) {
    std::string bytes = fileBytes(dbfPath);
    const auto word = [&bytes](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                           << 8;
    };
    const std::size_t headerLength = word(8);
    const std::size_t recordLength = word(10);
    std::size_t offset = 1;
    for (std::size_t descriptor = 32; bytes[descriptor] != 0x0D; descriptor += 32) {
        const std::size_t width = static_cast<unsigned char>(bytes[descriptor + 16]);
        if (std::string(bytes.data() + descriptor) == field) {
            const std::size_t at = headerLength + record * recordLength + offset;
            bytes.replace(at, width, width, fill);
            std::ofstream(dbfPath, std::ios::binary) << bytes;
            return;
        }
        offset += width;
    }
    FAIL() << "no field " << field;
}

// Whether OGR reads the field of the saved files' feature as null.
bool ogrReadsNull(const std::string& shpPath, int fid, const char* field) {
    OgrShapefile ogr(shpPath);
    OgrFeature feature(ogr.layer() ? OGR_L_GetFeature(ogr.layer(), fid) : nullptr);
    return feature &&
           !OGR_F_IsFieldSetAndNotNull(feature.get(), OGR_F_GetFieldIndex(feature.get(), field));
}

TEST(ShapeEditValues, AbsentNumbersStayAbsentThroughReadsAndSaves) {
    ScratchFolder folder;
    copyShapefile("nc", folder.path());
    const std::string dbf = folder.path("nc.dbf");
    fillTableField(dbf, 0, "SID74", '*');
    fillTableField(dbf, 1, "SID74", ' ');
    fillTableField(dbf, 2, "CRESS_ID", '*');
    for (int fid : {0, 1}) ASSERT_TRUE(ogrReadsNull(folder.path("nc.shp"), fid, "SID74"));
    ASSERT_TRUE(ogrReadsNull(folder.path("nc.shp"), 2, "CRESS_ID"));

    struct Opener : ShapeSourceTest {
        using ShapeSourceTest::openFolder;
    } opener;
    KShapeDataSource* source = opener.openFolder(folder.path());
    ASSERT_TRUE(source);
    auto* set = static_cast<KShapeDataSet*>(source->openDataSet("nc"));
    ASSERT_TRUE(set);
    const int sid74 = set->getFieldIndex("SID74");
    const int cressId = set->getFieldIndex("CRESS_ID");
    EXPECT_FALSE(KRef<KData>(set->readValue(sid74, 0)));
    EXPECT_FALSE(KRef<KData>(set->readValue(sid74, 1)));
    EXPECT_FALSE(KRef<KData>(set->readValue(cressId, 2)));
    EXPECT_TRUE(KRef<KData>(set->readValue(sid74, 3)));
    KRef<KShapeFeature> first(set->readFeature(0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->getValue(sid74));
    // A row rewritten by an edit keeps its absent numbers absent.
    ASSERT_EQ(source->beginEdit(), 1);
    source->startEditOperation();
    for (int fid : {0, 2}) {
        KRef<KShapeFeature> feature(set->readFeature(fid));
        KRef<KData> text(new KDataString("Renamed"));
        feature->setValue(set->getFieldIndex("NAME"), text.get());
        EXPECT_EQ(feature->save(), 1);
    }
    source->stopEditOperation();
    EXPECT_FALSE(KRef<KData>(set->readValue(sid74, 0)));
    EXPECT_FALSE(KRef<KData>(set->readValue(cressId, 2)));
    ASSERT_EQ(source->endEdit(true), 1);
    EXPECT_TRUE(ogrReadsNull(folder.path("nc.shp"), 0, "SID74"));
    EXPECT_TRUE(ogrReadsNull(folder.path("nc.shp"), 2, "CRESS_ID"));
    EXPECT_FALSE(ogrReadsNull(folder.path("nc.shp"), 2, "SID74"));
    EXPECT_FALSE(KRef<KData>(set->readValue(sid74, 0)));
}

// A double saved into an integer field is held within the range of int
// (it was cast, undefined for 3e9, which read back as -2147483648).
TEST(ShapeEditValues, LargeDoublesInIntegerFieldsAreClamped) {
    EditFixture fixture("nc");
    ASSERT_TRUE(fixture.set);
    const int cressId = fixture.set->getFieldIndex("CRESS_ID");
    ASSERT_EQ(fixture.set->getFieldType(cressId), KDT_Integer);
    ASSERT_EQ(fixture.source->beginEdit(), 1);
    fixture.source->startEditOperation();
    for (const auto& [fid, number] : {std::pair{0, 3e9}, std::pair{1, -3e9}, std::pair{2, 12.75}}) {
        KRef<KShapeFeature> feature = fixture.feature(fid);
        KRef<KData> value(new KDataDouble(number));
        feature->setValue(cressId, value.get());
        EXPECT_EQ(feature->save(), 1);
    }
    fixture.source->stopEditOperation();
    const int expected[] = {2147483647, -2147483647 - 1, 12};
    for (int fid = 0; fid < 3; ++fid) {
        KRef<KData> read(fixture.set->readValue(cressId, fid));
        ASSERT_TRUE(read && read->getType() == KDT_Integer) << fid;
        EXPECT_EQ(static_cast<const KDataInt*>(read.get())->getValue(), expected[fid]) << fid;
    }
}

}  // namespace
