/*
 * Checks the in-memory data source from creation to deletion: which parameters make a data set,
 * which fields and coordinate system it ends up with, and how its list of sets behaves. The
 * fixture tests go through a source opened by a driver of their own, mostly by filling a
 * KParameters, calling createDataSet and then opening the set by name. Table-driven tests give
 * each case a fresh set name, because the source they share refuses a name it already has. The
 * last test alone uses the process-wide driver registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "data/driver_registry.h"
#include "data/feature_data_set.h"
#include "memory_test_support.h"

namespace {

constexpr const char* kGeographicWkt =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

constexpr const char* kProjectedWkt =
    "PROJCS[\"WGS_1984_UTM_Zone_50N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",117.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// gtest builds a new fixture object for each test, and the MemorySourceTest constructor opens the
// source, so m_source starts empty every time and no set leaks from one test to the next.
class MemoryDataSource : public MemorySourceTest, public ::testing::Test {
protected:
    // A null name still adds a NAME parameter, only with a null text, which is a different case
    // from having no NAME at all.
    KRef<KParameters> named(const char* name) {
        KRef<KParameters> parameters(new KParameters);
        addString(*parameters, "NAME", name);
        return parameters;
    }

    // Null means that createDataSet refused the parameters. The cast is unchecked, so it relies on
    // the memory source building feature data sets.
    KFeatureDataSet* create(const KParameters& parameters, const char* name) {
        if (!m_source->createDataSet(&parameters)) return nullptr;
        return static_cast<KFeatureDataSet*>(m_source->openDataSet(name));
    }
};

// One "FIELDNAMEn" / "FIELDTYPEn" pair; a null text leaves the entry out,
// and an integer entry stands for a parameter of the wrong type.
struct FieldEntry {
    // The number put into the key, not a position in the list, so a case can leave a gap in the
    // numbering.
    int n;
    const char* name;
    const char* type;
    bool nameIsInt = false;
    bool typeIsInt = false;
};

// Here names[i] and types[i] describe the field expected at index i, after skipped entries have
// been dropped.
struct FieldCase {
    const char* what;
    std::vector<FieldEntry> entries;
    std::vector<std::string> names;
    std::vector<int> types;
};

}  // namespace

// The expected type codes are 1 for INT, 2 for DOUBLE and 3 for STRING. A number with no entry
// ends the walk, so with 1 and 3 given only A is declared. An entry that is there but malformed is
// merely passed over: with "int" at 1 and STRING at 2, B becomes field 0.
TEST_F(MemoryDataSource, DeclaresOnlyWellFormedFields) {
    const FieldCase cases[] = {
        {"all three types",
         {{1, "A", "INT"}, {2, "B", "DOUBLE"}, {3, "C", "STRING"}},
         {"A", "B", "C"},
         {1, 2, 3}},
        {"a gap ends the walk", {{1, "A", "INT"}, {3, "C", "STRING"}}, {"A"}, {1}},
        {"lower-case type skips one", {{1, "A", "int"}, {2, "B", "STRING"}}, {"B"}, {3}},
        {"missing type skips one", {{1, "A", nullptr}, {2, "B", "INT"}}, {"B"}, {1}},
        {"integer name skips one", {{1, "A", "INT", true}, {2, "B", "INT"}}, {"B"}, {1}},
        {"integer type skips one", {{1, "A", "INT", false, true}, {2, "B", "DOUBLE"}}, {"B"}, {2}},
        {"no fields", {}, {}, {}},
    };
    int setNumber = 0;
    for (const FieldCase& c : cases) {
        std::string setName = "set" + std::to_string(setNumber++);
        KRef<KParameters> parameters = named(setName.c_str());
        for (const FieldEntry& e : c.entries) {
            std::string nameKey = "FIELDNAME" + std::to_string(e.n);
            std::string typeKey = "FIELDTYPE" + std::to_string(e.n);
            if (e.nameIsInt) {
                addInt(*parameters, nameKey.c_str(), 1);
            } else {
                addString(*parameters, nameKey.c_str(), e.name);
            }
            if (e.typeIsInt) {
                addInt(*parameters, typeKey.c_str(), 1);
            } else if (e.type) {
                addString(*parameters, typeKey.c_str(), e.type);
            }
        }
        KFeatureDataSet* set = create(*parameters, setName.c_str());
        ASSERT_NE(set, nullptr) << c.what;
        // This has to be fatal, since the loop below indexes the set by the expected count.
        ASSERT_EQ(set->getFieldCount(), static_cast<int>(c.names.size())) << c.what;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_STREQ(set->getFieldName(static_cast<int>(i)), c.names[i].c_str()) << c.what;
            EXPECT_EQ(set->getFieldType(static_cast<int>(i)), c.types[i]) << c.what;
        }
    }
}

// Four requests without a usable name come first: no NAME, an integer NAME, a null text and null
// parameters. The count of 0 after them shows that a refused request leaves no entry behind.
TEST_F(MemoryDataSource, NeedsANewStringName) {
    KRef<KParameters> noName(new KParameters);
    KRef<KParameters> numberName(new KParameters);
    addInt(*numberName, "NAME", 5);
    KRef<KParameters> absentName = named(nullptr);
    EXPECT_EQ(m_source->createDataSet(noName.get()), 0);
    EXPECT_EQ(m_source->createDataSet(numberName.get()), 0);
    EXPECT_EQ(m_source->createDataSet(absentName.get()), 0);
    EXPECT_EQ(m_source->createDataSet(nullptr), 0);
    EXPECT_EQ(m_source->getDataSetCount(), 0);

    EXPECT_EQ(m_source->createDataSet(named("roads").get()), 1);
    EXPECT_EQ(m_source->createDataSet(named("roads").get()), 0);
    EXPECT_EQ(m_source->getDataSetCount(), 1);
}

// Opening an unknown name must neither create a set nor add an entry. Names are matched with
// regard to case, and opening twice gives the same object.
TEST_F(MemoryDataSource, OpensOnlyWhatItCreated) {
    EXPECT_EQ(m_source->openDataSet("roads"), nullptr);
    EXPECT_EQ(m_source->getDataSetCount(), 0);
    m_source->createDataSet(named("roads").get());
    KDataSet* roads = m_source->openDataSet("roads");
    ASSERT_NE(roads, nullptr);
    EXPECT_STREQ(roads->getClassName(), "KMemoryDataSet");
    EXPECT_STREQ(roads->getName(), "roads");
    EXPECT_EQ(roads->getDataSource(), m_source.get());
    EXPECT_EQ(m_source->openDataSet("roads"), roads);
    EXPECT_EQ(m_source->openDataSet("ROADS"), nullptr);
}

// Deleting keeps the list's length and leaves a null at the index. Here a is at 0 and b at 1;
// after a is deleted, c takes index 0, and a new a goes to the end, which makes three entries.
TEST_F(MemoryDataSource, DeletingEmptiesTheEntryForTheNextSet) {
    m_source->createDataSet(named("a").get());
    m_source->createDataSet(named("b").get());
    EXPECT_EQ(m_source->deleteDataSet("a"), 1);
    // Deleting a name the source does not hold also reports 1, so the result does not tell whether
    // a set was removed.
    EXPECT_EQ(m_source->deleteDataSet("unknown"), 1);
    EXPECT_EQ(m_source->openDataSet("a"), nullptr);
    EXPECT_EQ(m_source->getDataSetAt(0), nullptr);

    EXPECT_EQ(m_source->createDataSet(named("c").get()), 1);
    EXPECT_EQ(m_source->getDataSetAt(0), m_source->openDataSet("c"));
    EXPECT_EQ(m_source->createDataSet(named("a").get()), 1);
    EXPECT_EQ(m_source->getDataSetCount(), 3);
}

// An expected kind of 0 stands for no coordinate system. Unit and prime meridian texts are well
// formed but describe only a part of a system, so they must leave the set without one, while the
// set itself is still created.
TEST_F(MemoryDataSource, KeepsOnlyACoordinateSystemFromTheCrsText) {
    struct Case {
        const char* text;
        int crsKind;
    };
    const Case cases[] = {
        {kGeographicWkt, KCRS_Geographic},
        {kProjectedWkt, KCRS_Projected},
        {"UNIT[\"Degree\",0.0174532925199433]", 0},
        {"PRIMEM[\"Greenwich\",0.0]", 0},
        {"not a text of any kind", 0},
    };
    int setNumber = 0;
    for (const Case& c : cases) {
        std::string setName = "crs" + std::to_string(setNumber++);
        KRef<KParameters> parameters = named(setName.c_str());
        addString(*parameters, "CRS", c.text);
        KFeatureDataSet* set = create(*parameters, setName.c_str());
        ASSERT_NE(set, nullptr) << c.text;
        KCoordinateReferenceSystem* crs = set->getCRS();
        EXPECT_EQ(crs ? crs->getCrsKind() : 0, c.crsKind) << c.text;
        if (crs) {
            // A count of one shows that neither reading the text nor calling getCRS left an extra
            // reference behind.
            EXPECT_EQ(crs->holderCount(), 1u);
        }
    }
    KRef<KParameters> numberCrs = named("numberCrs");
    addInt(*numberCrs, "CRS", 4326);
    EXPECT_EQ(create(*numberCrs, "numberCrs")->getCRS(), nullptr);
    EXPECT_EQ(create(*named("plain"), "plain")->getCRS(), nullptr);
}

// endEdit reports success whether its argument is true or false, yet isEditing stays 1 afterwards.
// Undo and redo report 0 even after an edit operation has been started and stopped.
TEST_F(MemoryDataSource, EditModeIsAlwaysOn) {
    EXPECT_STREQ(m_source->getClassName(), "KMemoryDataSource");
    EXPECT_EQ(m_source->getType(), 1);
    EXPECT_EQ(m_source->beginEdit(), 1);
    EXPECT_EQ(m_source->beginEdit(), 1);
    EXPECT_EQ(m_source->isEditing(), 1);
    m_source->startEditOperation();
    m_source->stopEditOperation();
    m_source->saveEdit();
    EXPECT_EQ(m_source->undo(), 0);
    EXPECT_EQ(m_source->redo(), 0);
    EXPECT_EQ(m_source->getCurrentOperation(), 0);
    EXPECT_EQ(m_source->endEdit(false), 1);
    EXPECT_EQ(m_source->endEdit(true), 1);
    EXPECT_EQ(m_source->isEditing(), 1);
}

TEST(MemoryDriver, OpensThroughTheRegistry) {
    // The registry outlives a single test, so the driver is added only if nothing in this process
    // has done so already.
    if (!findDriver("MEMORY")) registerDriver(std::make_unique<KMemoryDriver>());
    EXPECT_STREQ(findDriver("MEMORY")->getName(), "MEMORY");
    KRef<KParameters> request(new KParameters);
    addString(*request, "DRIVER", "MEMORY");
    KDataSource* source = openDataSource(request.get());
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->getClassName(), "KMemoryDataSource");
    // A parameter added to the request afterwards must not lead to a second source.
    addString(*request, "EXTRA", "ignored");
    EXPECT_EQ(openDataSource(request.get()), source);
}
