// What the shape driver reads from every shapefile of the test data, and
// from shapefiles it writes itself, against what GDAL/OGR reads from the
// same files: counts, extent, fields, every vertex with Z and M, and every
// attribute value.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "data/feature_cursor.h"
#include "data/shape/shape_feature.h"
#include "data/shape/shape_record_writer.h"
#include "geometry/geometry.h"
#include "ogr_reader.h"
#include "shape_test_support.h"

namespace {

// The names are sorted because a directory iterator gives its entries in no set order, and the
// test instances are numbered by their place in this list. Only the exact extension .shp counts,
// so a file ending in .SHP is passed over.
std::vector<std::string> testShapefiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(vectorDataFolder())) {
        if (entry.path().extension() == ".shp") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string upperCased(std::string text) {
    // std::toupper is undefined for negative values, so bytes above 127 have to arrive as unsigned
    // char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Fields are compared by position, so the driver has to keep OGR's field order. The driver's names
// are expected in upper case, whatever case OGR reports. The count is asserted first because the
// loop uses one index for both sides.
void expectSameFields(KShapeDataSet& dataSet, OGRLayerH layer) {
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    ASSERT_EQ(dataSet.getFieldCount(), OGR_FD_GetFieldCount(definition));
    for (int i = 0; i < dataSet.getFieldCount(); ++i) {
        OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
        EXPECT_EQ(dataSet.getFieldName(i), upperCased(OGR_Fld_GetNameRef(field)));
        EXPECT_TRUE(fieldTypesAgree(dataSet.getFieldType(i), OGR_Fld_GetType(field)))
            << dataSet.getFieldName(i) << ": " << dataSet.getFieldType(i) << " against "
            << OGR_GetFieldTypeName(OGR_Fld_GetType(field));
    }
}

void expectSameExtent(KShapeDataSet& dataSet, OGRLayerH layer) {
    OGREnvelope extent;
    // With force at 0, OGR returns an extent only if it has one without scanning the features, and
    // an error otherwise. The comparisons below are exact, with no tolerance.
    ASSERT_EQ(OGR_L_GetExtent(layer, &extent, 0), OGRERR_NONE);
    const KRect envelope = dataSet.getEnvelope();
    EXPECT_EQ(envelope.m_left, extent.MinX);
    EXPECT_EQ(envelope.m_bottom, extent.MinY);
    EXPECT_EQ(envelope.m_right, extent.MaxX);
    EXPECT_EQ(envelope.m_top, extent.MaxY);
}

// Walks the driver's cursor and OGR's layer in step, one feature from each per turn.
void expectSameFeatures(KShapeDataSet& dataSet, OGRLayerH layer) {
    KRef<KFeatureCursor> cursor(dataSet.query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    // The layer keeps its own read position, so it is put back to the start before the walk.
    OGR_L_ResetReading(layer);
    for (int record = 0;; ++record) {
        KRef<KFeature> feature(cursor->nextFeature());
        OgrFeature peer(OGR_L_GetNextFeature(layer));
        // Both readers must run out on the same turn. If one ends early, the two flags differ and
        // the test stops here, so past the break below both features exist.
        ASSERT_EQ(bool(feature), bool(peer)) << "record " << record;
        if (!feature) break;
        SCOPED_TRACE("record " + std::to_string(record));
        // Both sides number records from 0 in file order, so the driver's index has to equal OGR's
        // feature id.
        EXPECT_EQ(static_cast<KShapeFeature*>(feature.get())->getIndex(), OGR_F_GetFID(peer.get()));
        expectSameGeometry(flatten(feature->getGeometry()),
                           flatten(OGR_F_GetGeometryRef(peer.get())));
        for (int field = 0; field < dataSet.getFieldCount(); ++field) {
            SCOPED_TRACE(dataSet.getFieldName(field));
            // One field index serves both readers, which rests on the equal field order checked in
            // expectSameFields.
            expectSameValue(feature->getValue(field), dataSet.getFieldType(field), peer.get(),
                            field);
        }
        // A failed ASSERT inside a helper leaves just that helper. Without this check the loop
        // would go on and report the same trouble for each later record.
        if (testing::Test::HasFatalFailure()) return;
    }
}

// Everything the driver reads from the shapefile against what OGR reads.
void expectSameAsOgr(KShapeDataSet& dataSet, const std::string& path) {
    OgrShapefile ogr(path);
    ASSERT_TRUE(ogr.layer()) << path;
    // Unlike the extent, the count is asked for with force at 1, so OGR may scan the layer to get
    // it.
    EXPECT_EQ(dataSet.getFeatureCount(), OGR_L_GetFeatureCount(ogr.layer(), 1));
    expectSameExtent(dataSet, ogr.layer());
    expectSameFields(dataSet, ogr.layer());
    expectSameFeatures(dataSet, ogr.layer());
}

// ShapeSourceTest is a plain class that brings the driver, and TestWithParam makes the fixture.
// Each test instance therefore has a driver of its own.
class ShapefileAgainstOgr : public ShapeSourceTest, public testing::TestWithParam<std::string> {};

TEST_P(ShapefileAgainstOgr, ReadsWhatOgrReads) {
    KShapeDataSet* dataSet = openSet(vectorDataFolder(), GetParam().c_str());
    ASSERT_TRUE(dataSet);
    expectSameAsOgr(*dataSet, vectorDataFolder() + "/" + GetParam() + ".shp");
}

// gtest evaluates the folder listing while it registers the tests, so a missing data folder throws
// before the first test runs.
INSTANTIATE_TEST_SUITE_P(TestData, ShapefileAgainstOgr, testing::ValuesIn(testShapefiles()));

// A shapefile written through the driver from the features of a test file.
struct WriteCase {
    const char* source;
    const char* shapeType;
    const char* hasZ;
    const char* hasM;
    // Written into the new .cpg in place of the engine's encoding; none
    // keeps it.
    const char* codePage;
};

// gtest prints the parameter through this operator. The code page follows without a separator, as
// in "world_zh_utf8 as POLYGON936".
std::ostream& operator<<(std::ostream& out, const WriteCase& c) {
    return out << c.source << " as " << c.shapeType << (c.codePage ? c.codePage : "");
}

const char* fieldTypeName(int type) {
    return type == KDT_Integer ? "INT" : type == KDT_Double ? "DOUBLE" : "STRING";
}

// The source's fields, logical ones left out (they hold no values).
KRef<KParameters> creationParameters(const WriteCase& c, KShapeDataSet& source) {
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "NAME", "written");
    addString(*parameters, "SHPTYPE", c.shapeType);
    addString(*parameters, "HASZ", c.hasZ);
    addString(*parameters, "HASM", c.hasM);
    // Counts the fields kept, not the fields seen, so the suffixes stay consecutive from 1. With
    // the second of three fields left out, the third becomes FIELDNAME2.
    int n = 0;
    for (int i = 0; i < source.getFieldCount(); ++i) {
        if (source.getFieldType(i) == 0) continue;
        const std::string suffix = std::to_string(++n);
        addString(*parameters, ("FIELDNAME" + suffix).c_str(), source.getFieldName(i));
        addString(*parameters, ("FIELDTYPE" + suffix).c_str(),
                  fieldTypeName(source.getFieldType(i)));
        // Width and decimals come from the source's dBASE table, so each copied value has the same
        // room as before.
        addInt(*parameters, ("FIELDLENGTH" + suffix).c_str(),
               source.getTableHandle()->field_size[i]);
        addInt(*parameters, ("FIELDDECIMALS" + suffix).c_str(),
               source.getTableHandle()->field_decimals[i]);
    }
    return parameters;
}

// Every feature of the source appended to the target, values by field name.
void copyFeatures(KShapeDataSet& source, KShapeDataSet& target) {
    for (int record = 0; record < source.getFeatureCount(); ++record) {
        KRef<KShapeFeature> feature(source.readFeature(record));
        ASSERT_TRUE(feature);
        // Passing -1 appends. The number returned must equal the source record, because the row
        // below is written under that same number.
        ASSERT_EQ(writeShapeGeometry(target, -1, feature->getGeometry()), record);
        // The row is laid out in the target's field order. Source positions are looked up by name,
        // since left-out logical fields shift them.
        std::vector<KRef<KData>> row(target.getFieldCount());
        for (int field = 0; field < target.getFieldCount(); ++field)
            row[field].reset(feature->getValue(source.getFieldIndex(target.getFieldName(field))));
        ASSERT_EQ(writeShapeRow(target, record, row), 1) << record;
    }
}

void expectSameValues(const KShapeFeature& written, const KShapeFeature& source,
                      KShapeDataSet& target, KShapeDataSet& origin) {
    for (int field = 0; field < target.getFieldCount(); ++field) {
        const KData* a = written.getValue(field);
        const KData* b = source.getValue(origin.getFieldIndex(target.getFieldName(field)));
        // A null on either side ends the comparison here, before both values are dereferenced
        // below.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->isEqual(b), 1) << target.getFieldName(field);
        // Doubles are compared once more with ==, so the check is exact whatever isEqual accepts.
        if (a->getType() == KDT_Double) {
            EXPECT_EQ(static_cast<const KDataDouble*>(a)->getValue(),
                      static_cast<const KDataDouble*>(b)->getValue());
        }
    }
}

class WrittenShapefileAgainstOgr : public ShapeSourceTest,
                                   public testing::TestWithParam<WriteCase> {};

// Creates a shapefile with the source's fields, fills it, closes it and opens it again. The
// reopened set is then compared with the source and, last, with what OGR reads from the same file.
TEST_P(WrittenShapefileAgainstOgr, ReadsBackAsWrittenInBothReaders) {
    const WriteCase c = GetParam();
    KShapeDataSet* source = openSet(vectorDataFolder(), c.source);
    ASSERT_TRUE(source);
    ScratchFolder folder;
    KShapeDataSource* target = openFolder(folder.path());
    ASSERT_EQ(target->createDataSet(creationParameters(c, *source).get()), 1);
    // The .cpg is replaced after creation and before the set is first opened, so the set is opened
    // with the new code page already in place.
    if (c.codePage) writeTextFile(folder.path("written.cpg"), c.codePage);

    auto* written = static_cast<KShapeDataSet*>(target->openDataSet("written"));
    ASSERT_TRUE(written);
    copyFeatures(*source, *written);
    if (testing::Test::HasFatalFailure()) return;
    // Closing and reopening makes the checks below read what reached the files. The old pointer is
    // not used after this call; it is assigned anew.
    target->closeDataSet("written");

    written = static_cast<KShapeDataSet*>(target->openDataSet("written"));
    ASSERT_TRUE(written);
    ASSERT_EQ(written->getFeatureCount(), source->getFeatureCount());
    // The extents can be compared exactly because each source record was copied with its vertices
    // unchanged.
    const KRect a = written->getEnvelope(), b = source->getEnvelope();
    EXPECT_EQ(a.m_left, b.m_left);
    EXPECT_EQ(a.m_bottom, b.m_bottom);
    EXPECT_EQ(a.m_right, b.m_right);
    EXPECT_EQ(a.m_top, b.m_top);
    for (int record = 0; record < source->getFeatureCount(); ++record) {
        SCOPED_TRACE("record " + std::to_string(record));
        KRef<KShapeFeature> copy(written->readFeature(record));
        KRef<KShapeFeature> original(source->readFeature(record));
        ASSERT_TRUE(copy && original);
        expectSameGeometry(flatten(copy->getGeometry()), flatten(original->getGeometry()));
        expectSameValues(*copy, *original, *written, *source);
        if (testing::Test::HasFatalFailure()) return;
    }
    expectSameAsOgr(*written, folder.path("written.shp"));
}

// The world_zh_utf8 source runs twice, once with the engine's own .cpg and once with code page
// 936, so the same texts pass through two encodings.
INSTANTIATE_TEST_SUITE_P(
    Families, WrittenShapefileAgainstOgr,
    testing::Values(WriteCase{"nc", "POLYGON", "FALSE", "FALSE", nullptr},
                    WriteCase{"storms_xyz", "POLYLINE", "TRUE", "FALSE", nullptr},
                    WriteCase{"storms_xym", "POLYLINE", "FALSE", "TRUE", nullptr},
                    WriteCase{"storms_fixes_z", "POINT", "TRUE", "FALSE", nullptr},
                    WriteCase{"esri_cities", "POINT", "FALSE", "FALSE", nullptr},
                    WriteCase{"us_county_points_by_state", "MULTIPOINT", "FALSE", "TRUE", nullptr},
                    WriteCase{"world_zh_utf8", "POLYGON", "FALSE", "FALSE", nullptr},
                    WriteCase{"world_zh_utf8", "POLYGON", "FALSE", "FALSE", "936"}));

}  // namespace
