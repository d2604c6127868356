/*
 * Writes feature sets as KSP into a scratch folder, opens them again through the KSP driver and
 * compares what comes back with the source. Sources are real shapefiles or memory sets, which
 * memorySet creates and addFeature fills; writeAndOpen then joins the write and the reopening in
 * one call. Other tests call KSPWriteDataSet directly, where the return value, the names in the
 * folder or the bytes of the files matter. The scratch folder and the memory source belong to the
 * fixture, which gtest builds anew for each test, so no files pass from one test to the next.
 */
#include "data/ksp/ksp_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/ksp/ksp_feature.h"
#include "data/memory/memory_data_source.h"
#include "data/memory/memory_driver.h"
#include "data/shape/shape_data_set.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_driver.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/rect.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"
#include "ksp_test_support.h"

namespace {

// Every vertex of a geometry as (x, y, z), part by part; z is 0 where the
// geometry carries none.
std::vector<std::vector<Vertex>> verticesOf(const KGeometry* geometry) {
    // The nesting is kept in the result, so the same vertices split into parts differently do not
    // compare equal.
    std::vector<std::vector<Vertex>> parts;
    if (!geometry) return parts;
    switch (geometry->m_type) {
        case KGT_Point: {
            const auto* point = static_cast<const KPoint*>(geometry);
            parts.push_back({{point->m_x, point->m_y, point->m_hasz ? point->m_z : 0.0}});
            break;
        }
        case KGT_MultiPoint: {
            const auto* points = static_cast<const KMultiPoint*>(geometry);
            // All points go into one part, which exists even if the multipoint is empty.
            parts.emplace_back();
            for (int i = 0; i < points->m_count; ++i) {
                parts.back().push_back(
                    {points->m_x[i], points->m_y[i], points->m_hasz ? points->m_z[i] : 0.0});
            }
            break;
        }
        default: {
            // Lines and polygons both end here: whatever is not a point or a multipoint is read
            // through the part arrays of KPolyline.
            const auto* shape = static_cast<const KPolyline*>(geometry);
            for (int part = 0; part < shape->m_partnum; ++part) {
                parts.emplace_back();
                for (int i = 0; i < shape->m_partcount[part]; ++i) {
                    parts.back().push_back({shape->m_partx[part][i], shape->m_party[part][i],
                                            shape->m_hasz ? shape->m_partz[part][i] : 0.0});
                }
            }
        }
    }
    return parts;
}

// Collects the features in cursor order. Each one is held by a KRef, so the list stays usable
// after the cursor is gone.
std::vector<KRef<KFeature>> allFeatures(KFeatureDataSet& set) {
    std::vector<KRef<KFeature>> features;
    KRef<KFeatureCursor> cursor(set.query(nullptr, nullptr));
    // A set without features may answer a query with no cursor at all, as
    // GsfExtensionAndEmptySource checks, so null means an empty list here.
    if (!cursor) return features;
    while (KFeature* next = cursor->nextFeature()) features.emplace_back(next);
    return features;
}

// Checks presence first, then type, then content, since each step relies on the one before: a null
// actual value cannot be asked for its type, and the cast to KDataDouble needs both types to
// agree.
void expectSameValue(const KData* expected, const KData* actual) {
    if (!expected) {
        EXPECT_EQ(actual, nullptr);
        return;
    }
    ASSERT_NE(actual, nullptr);
    ASSERT_EQ(actual->getType(), expected->getType());
    if (expected->getType() == KDT_Double) {
        // Exact: the table keeps as many decimals as the value needs.
        EXPECT_EQ(static_cast<const KDataDouble*>(actual)->getValue(),
                  static_cast<const KDataDouble*>(expected)->getValue());
    } else {
        EXPECT_EQ(actual->isEqual(expected), 1);
    }
}

// Binary mode keeps line ends untranslated, so equal strings mean equal files. A file that cannot
// be opened gives an empty string, the same as an empty file.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so without sorting two listings of an unchanged
    // folder could differ.
    std::sort(names.begin(), names.end());
    return names;
}

// Joins the KSP opening helpers of KspSourceTest with a gtest fixture that can make its own
// sources. The memory source is created on first use and then shared, so one test can hold several
// sets at the same time.
class KspWriter : public KspSourceTest, public ::testing::Test {
protected:
    KKspDataSet* writeAndOpen(KFeatureDataSet& source, const char* name,
                              const KKspWriteOptions& options = {}) {
        // The path carries no extension; the one for the geometry file is taken from the options.
        // A failed write returns null just as a failed open does, so callers check a single
        // pointer.
        if (!KSPWriteDataSet(&source, m_folder.path(name), options)) return nullptr;
        // The set is opened with the extension it was written with, so a test with "gsf" looks for
        // that file and not for the default one.
        return openSet(m_folder.path(), name, options.extension.c_str());
    }

    // A memory set with the fields (name, "INT" / "DOUBLE" / "STRING").
    KFeatureDataSet* memorySet(const char* name,
                               const std::vector<std::pair<const char*, const char*>>& fields) {
        // One parameter object serves twice: still empty it opens the memory driver, then it is
        // filled to describe the new set.
        KRef<KParameters> request(new KParameters);
        if (!m_memorySource) {
            m_memorySource.reset(
                static_cast<KMemoryDataSource*>(m_memoryDriver.open(request.get())));
        }
        addString(*request, "NAME", name);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The parameter names count from 1: fields[0] becomes FIELDNAME1 and FIELDTYPE1. With
            // an empty field list only NAME is sent, which gives the set without fields that
            // SourceWithoutFieldsGetsRecordNumbers needs.
            const std::string n = std::to_string(i + 1);
            addString(*request, ("FIELDNAME" + n).c_str(), fields[i].first);
            addString(*request, ("FIELDTYPE" + n).c_str(), fields[i].second);
        }
        if (!m_memorySource->createDataSet(request.get())) return nullptr;
        return static_cast<KFeatureDataSet*>(m_memorySource->openDataSet(name));
    }

    // Saves a feature with the geometry and the values (absent where null).
    static void addFeature(KFeatureDataSet& set, std::unique_ptr<KGeometry> geometry,
                           const std::vector<KData*>& values = {}) {
        KRef<KFeature> feature(set.createFeature());
        feature->setGeometry(std::move(geometry));
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The KRef takes over the object the caller made with new and lets it go at the end of
            // the pass, so a value must be a fresh object and must not be used again afterwards. A
            // null pointer is handed on as null.
            KRef<KData> value(values[i]);
            feature->setValue(static_cast<int>(i), value.get());
        }
        // A fatal assertion needs a function returning void, and it ends only addFeature; the test
        // that called it runs on.
        ASSERT_GE(feature->save(), 0);
    }

    ScratchFolder m_folder;
    KMemoryDriver m_memoryDriver;
    KRef<KMemoryDataSource> m_memorySource;
};

// Builds a polyline with one part. Each Vertex is read as x, y, z.
std::unique_ptr<KPolyline> line(const std::vector<Vertex>& vertices) {
    auto shape = std::make_unique<KPolyline>(0, 1);
    std::vector<double> x, y;
    for (const Vertex& v : vertices) {
        x.push_back(v[0]);
        y.push_back(v[1]);
    }
    // addPart takes only x and y, so the Z values follow one by one on part 0, which has to be
    // added first.
    shape->addPart(static_cast<int>(vertices.size()), x.data(), y.data());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        shape->setZ(0, static_cast<int>(i), vertices[i][2]);
    }
    return shape;
}

// Adds the shapefile name as a parameter to the fixture; the Test base already comes through
// KspWriter.
class KspShapefileRoundTrip : public KspWriter,
                              public ::testing::WithParamInterface<const char*> {};

}  // namespace

// A real shapefile read through the shape driver, written as KSP and read
// back through the KSP driver: the same features, vertices (with Z) and
// attribute values, in the same order.
TEST_P(KspShapefileRoundTrip, KeepsGeometryAndAttributes) {
    KShapeDriver shapeDriver;
    KRef<KParameters> request(new KParameters);
    addString(*request, "DIR", vectorDataFolder().c_str());
    KDataSource* shapeSource = shapeDriver.open(request.get());
    ASSERT_NE(shapeSource, nullptr);
    auto* shapefile = static_cast<KFeatureDataSet*>(shapeSource->openDataSet(GetParam()));
    ASSERT_NE(shapefile, nullptr);

    KKspDataSet* ksp = writeAndOpen(*shapefile, GetParam());
    ASSERT_NE(ksp, nullptr);
    // A differing count stops the test here, since the field loops use one index for both sets.
    ASSERT_EQ(ksp->getFieldCount(), shapefile->getFieldCount());
    for (int i = 0; i < ksp->getFieldCount(); ++i) {
        EXPECT_STREQ(ksp->getFieldName(i), shapefile->getFieldName(i));
        EXPECT_EQ(ksp->getFieldType(i), shapefile->getFieldType(i)) << ksp->getFieldName(i);
    }
    // Checked before toWkt() is called on it, so a lost projection shows up as a failed test and
    // not as a crash.
    ASSERT_NE(ksp->getCRS(), nullptr);
    EXPECT_EQ(ksp->getCRS()->toWkt(), shapefile->getCRS()->toWkt());
    const KRect from = shapefile->getEnvelope();
    const KRect to = ksp->getEnvelope();
    EXPECT_DOUBLE_EQ(to.m_left, from.m_left);
    EXPECT_DOUBLE_EQ(to.m_top, from.m_top);
    EXPECT_DOUBLE_EQ(to.m_right, from.m_right);
    EXPECT_DOUBLE_EQ(to.m_bottom, from.m_bottom);

    // Both sets are read in full first, so that index f pairs the records by position and a change
    // of order shows up as a difference.
    const std::vector<KRef<KFeature>> expected = allFeatures(*shapefile);
    const std::vector<KRef<KFeature>> actual = allFeatures(*ksp);
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_GT(actual.size(), 0u);
    for (std::size_t f = 0; f < actual.size(); ++f) {
        SCOPED_TRACE("feature " + std::to_string(f));
        // Fatal, because the next line reads the type through this pointer.
        ASSERT_NE(actual[f]->getGeometry(), nullptr);
        EXPECT_EQ(actual[f]->getGeometry()->m_type, expected[f]->getGeometry()->m_type);
        EXPECT_EQ(verticesOf(actual[f]->getGeometry()), verticesOf(expected[f]->getGeometry()));
        for (int i = 0; i < ksp->getFieldCount(); ++i) {
            expectSameValue(expected[f]->getValue(i), actual[f]->getValue(i));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapefiles, KspShapefileRoundTrip,
                         ::testing::Values("storms_fixes_z", "storms_xyz", "nc",
                                           "us_county_points_by_state"));

// Field widths and decimals have to follow from the values. In SHARE, -1.0e-7 written out needs
// seven decimals and 123456.789 needs six digits before the point, and both share one column that
// must return them exactly.
TEST_F(KspWriter, SizesFieldsFromTheirValues) {
    KFeatureDataSet* source =
        memorySet("values", {{"COUNT", "INT"}, {"SHARE", "DOUBLE"}, {"LABEL", "STRING"}});
    ASSERT_NE(source, nullptr);
    // Longer than a text field can be: of these 300 characters, 254 are expected back.
    const std::string longText(300, 'x');
    struct Row {
        KData* count;
        KData* share;
        KData* label;
    };
    // The objects made here pass to addFeature, which lets them go, so each row can be added only
    // once. The third row has neither a count nor a label.
    const Row rows[] = {
        {new KDataInt(-123456789), new KDataDouble(0.1), new KDataString("short")},
        {new KDataInt(7), new KDataDouble(-1.0e-7), new KDataString(longText.c_str())},
        {nullptr, new KDataDouble(123456.789), nullptr},
        {new KDataInt(0), new KDataDouble(5), new KDataString("")},
    };
    for (const Row& row : rows)
        addFeature(*source, line({{0, 0, 0}, {1, 1, 1}}), {row.count, row.share, row.label});

    KKspDataSet* ksp = writeAndOpen(*source, "values");
    ASSERT_NE(ksp, nullptr);
    EXPECT_EQ(ksp->getFieldType(0), KDT_Integer);
    EXPECT_EQ(ksp->getFieldType(1), KDT_Double);
    EXPECT_EQ(ksp->getFieldType(2), KDT_String);
    const std::vector<KRef<KFeature>> features = allFeatures(*ksp);
    ASSERT_EQ(features.size(), 4u);
    // These readers dereference the value unchecked, so intOf and textOf must not be used on the
    // third record, where both values are absent.
    auto intOf = [](const KFeature& f) {
        return static_cast<KDataInt*>(f.getValue(0))->getValue();
    };
    auto doubleOf = [](const KFeature& f) {
        return static_cast<KDataDouble*>(f.getValue(1))->getValue();
    };
    auto textOf = [](const KFeature& f) {
        return std::string(static_cast<KDataString*>(f.getValue(2))->getValue());
    };
    EXPECT_EQ(intOf(*features[0]), -123456789);
    EXPECT_EQ(intOf(*features[1]), 7);
    EXPECT_EQ(doubleOf(*features[0]), 0.1);
    EXPECT_EQ(doubleOf(*features[1]), -1.0e-7);
    EXPECT_EQ(doubleOf(*features[2]), 123456.789);
    EXPECT_EQ(doubleOf(*features[3]), 5.0);
    EXPECT_EQ(textOf(*features[0]), "short");
    EXPECT_EQ(textOf(*features[1]), std::string(254, 'x')) << "cut to the widest text field";
}

// A source without fields still gets a table with one column, ID. It counts from 0: the three
// points are numbered 0, 1 and 2, so record 2 holds the value 2.
TEST_F(KspWriter, SourceWithoutFieldsGetsRecordNumbers) {
    KFeatureDataSet* source = memorySet("bare", {});
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 3; ++i) addFeature(*source, std::make_unique<KPoint>(i, i));
    KKspDataSet* ksp = writeAndOpen(*source, "bare");
    ASSERT_NE(ksp, nullptr);
    EXPECT_EQ(ksp->getFeatureCount(), 3);
    ASSERT_EQ(ksp->getFieldCount(), 1);
    EXPECT_STREQ(ksp->getFieldName(0), "ID");
    KRef<KFeature> last(ksp->readFeature(2));
    ASSERT_NE(last.get(), nullptr);
    EXPECT_EQ(static_cast<KDataInt*>(last->getValue(0))->getValue(), 2);
}

// One file has one shape type, chosen from all geometries together. Points mixed with multipoints
// give 11, the same as points alone, while multipoints alone give 18. Features without geometry
// have no say: a polygon and an empty feature give 15, and two empty features give 0.
TEST_F(KspWriter, ChoosesTheFileTypeFromTheGeometries) {
    struct Case {
        const char* name;
        std::vector<int> kinds;
        int type;
    };
    const Case cases[] = {
        {"points", {KGT_Point, KGT_Point}, 11}, {"mixedpoints", {KGT_Point, KGT_MultiPoint}, 11},
        {"multipoints", {KGT_MultiPoint}, 18},  {"lines", {KGT_Polyline}, 13},
        {"polygons", {KGT_Polygon, 0}, 15},     {"nothing", {0, 0}, 0},
    };
    const double x[] = {1, 2, 3};
    const double y[] = {4, 5, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KFeatureDataSet* source = memorySet(c.name, {{"N", "INT"}});
        ASSERT_NE(source, nullptr);
        // A kind of 0 matches none of the branches, so the geometry stays null and the feature is
        // saved without one.
        for (int kind : c.kinds) {
            std::unique_ptr<KGeometry> geometry;
            if (kind == KGT_Point) geometry = std::make_unique<KPoint>(1, 4);
            if (kind == KGT_MultiPoint) geometry = std::make_unique<KMultiPoint>(x, y, 3, 0, 0);
            if (kind == KGT_Polyline) geometry = line({{1, 4, 0}, {2, 5, 0}});
            if (kind == KGT_Polygon) {
                auto polygon = std::make_unique<KPolygon>();
                // The vertices (1,4), (2,5) and (3,6) lie on one line, so this polygon has no
                // area; it is enough here, where only the type is compared.
                polygon->addPart(3, x, y);
                geometry = std::move(polygon);
            }
            addFeature(*source, std::move(geometry));
        }
        KKspDataSet* ksp = writeAndOpen(*source, c.name);
        ASSERT_NE(ksp, nullptr);
        EXPECT_EQ(ksp->getHandle()->shape_type, c.type);
        // Empty features count as records too; dropping them would shift the numbers of all
        // records after them.
        EXPECT_EQ(ksp->getFeatureCount(), static_cast<int>(c.kinds.size()));
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            KRef<KFeature> feature(ksp->readFeature(static_cast<int>(i)));
            ASSERT_NE(feature.get(), nullptr) << "records without geometry stay";
            // Null is mapped back to 0, so one list serves as both input and expectation. It also
            // shows that a point in a mixed file comes back as a point and not as a multipoint.
            const int kind = feature->getGeometry() ? feature->getGeometry()->m_type : 0;
            EXPECT_EQ(kind, c.kinds[i]);
        }
    }
}

// The extension option renames only the geometry file; the table and the index keep kdb and kpi.
// The full listing also shows that neither a projection nor a temporary file is left in the
// folder.
TEST_F(KspWriter, GsfExtensionAndEmptySource) {
    KFeatureDataSet* source = memorySet("empty", {{"N", "INT"}});
    ASSERT_NE(source, nullptr);
    KKspWriteOptions options;
    options.extension = "gsf";
    // One level is accepted, while 0 is refused in FailuresLeaveEarlierFilesAlone.
    options.levels = 1;
    KKspDataSet* ksp = writeAndOpen(*source, "empty", options);
    ASSERT_NE(ksp, nullptr);
    EXPECT_EQ(ksp->getFeatureCount(), 0);
    // A set without records answers a query with null, not with an empty cursor, so callers must
    // check the result before using it.
    EXPECT_EQ(KRef<KFeatureCursor>(ksp->query(nullptr, nullptr)).get(), nullptr);
    EXPECT_EQ(folderEntries(m_folder.path()),
              (std::vector<std::string>{"empty.gsf", "empty.kdb", "empty.kpi"}));
}

// A run that fails leaves the files of an earlier run as they were, and
// no temporary file behind.
TEST_F(KspWriter, FailuresLeaveEarlierFilesAlone) {
    KFeatureDataSet* good = memorySet("good", {{"N", "INT"}});
    ASSERT_NE(good, nullptr);
    addFeature(*good, std::make_unique<KPoint>(1, 2), {new KDataInt(5)});
    // This first run must succeed, because its files are what every failing run below is compared
    // with.
    ASSERT_EQ(KSPWriteDataSet(good, m_folder.path("set"), {}), 1);
    const std::vector<std::string> before = folderEntries(m_folder.path());
    const std::string geometryBefore = fileBytes(m_folder.path("set.ksp"));
    const std::string tableBefore = fileBytes(m_folder.path("set.kdb"));

    KFeatureDataSet* mixed = memorySet("mixed", {{"N", "INT"}});
    ASSERT_NE(mixed, nullptr);
    // A point and a line have no common file type, unlike a point and a multipoint. The conflict
    // appears only at the second feature, after a valid first one.
    addFeature(*mixed, std::make_unique<KPoint>(1, 2));
    addFeature(*mixed, line({{0, 0, 0}, {1, 1, 0}}));
    KFeatureDataSet* rectangle = memorySet("rectangle", {{"N", "INT"}});
    ASSERT_NE(rectangle, nullptr);
    addFeature(*rectangle, std::make_unique<KRect>(0, 1, 1, 0));

    struct Case {
        const char* what;
        KFeatureDataSet* source;
        int levels;
        const char* extension;
    };
    // Each case breaks one thing. The first two have usable options and a source that cannot be
    // written; the others take the good source with a bad level count or extension. The extension
    // "kpi" would give the geometry file the name of the index.
    const Case cases[] = {
        {"points and lines", mixed, 4, "ksp"},
        {"a rectangle", rectangle, 4, "ksp"},
        {"no levels", good, 0, "ksp"},
        {"too many levels", good, 13, "ksp"},
        {"extension of the index", good, 4, "kpi"},
        {"extension with a dot", good, 4, "k.sp"},
        {"extension with a separator", good, 4, "a/ksp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset makes sure that the failure read below comes from this run and not from the
        // case before. The quiet handler is on only for the call that is meant to fail, and each
        // push needs its pop, or handlers would pile up over the cases.
        KCPErrorReset();
        KCPPushErrorHandler(KCPQuietErrorHandler);
        KKspWriteOptions options;
        options.levels = c.levels;
        options.extension = c.extension;
        // The target is the same "set" every time, so a run that touched its files before failing
        // would show in the names or the bytes.
        EXPECT_EQ(KSPWriteDataSet(c.source, m_folder.path("set"), options), 0);
        KCPPopErrorHandler();
        EXPECT_EQ(KCPGetLastErrorType(), KCE_Failure);
        EXPECT_EQ(folderEntries(m_folder.path()), before);
        EXPECT_EQ(fileBytes(m_folder.path("set.ksp")), geometryBefore);
        EXPECT_EQ(fileBytes(m_folder.path("set.kdb")), tableBefore);
    }
    EXPECT_EQ(KSPWriteDataSet(nullptr, m_folder.path("set"), {}), 0);
    // The folder has to exist beforehand; the write fails rather than create it.
    EXPECT_EQ(KSPWriteDataSet(good, m_folder.path("no/such/folder/set"), {}), 0);
}

TEST_F(KspWriter, OverwritesAndDropsAStaleProjection) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the writer runs.
    std::ofstream(m_folder.path("set.prj")) << "GEOGCS[\"stale\"]";
    KFeatureDataSet* source = memorySet("plain", {{"N", "INT"}});
    ASSERT_NE(source, nullptr);
    addFeature(*source, std::make_unique<KPoint>(1, 2));
    ASSERT_EQ(KSPWriteDataSet(source, m_folder.path("set"), {}), 1);
    // The memory set was given no projection. If the old file stayed, the new set would be read
    // with the projection of an earlier one, so it has to go, and getCRS() returns null below.
    EXPECT_FALSE(std::filesystem::exists(m_folder.path("set.prj")));
    KKspDataSet* ksp = openSet(m_folder.path(), "set");
    ASSERT_NE(ksp, nullptr);
    EXPECT_EQ(ksp->getCRS(), nullptr);
}
