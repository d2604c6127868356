// The KSP writer's files on disk: a failed run leaves those of an earlier
// run alone, and a new run replaces them and drops a stale projection.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"
#include "ksp_writer_fixture.h"

// A run that fails leaves the files of an earlier run as they were, and
// no temporary file behind.
TEST_F(KspWriter, FailuresLeaveEarlierFilesAlone) {
    KFeatureDataSet* good = memorySet("good", {{"N", "INT"}});
    ASSERT_NE(good, nullptr);
    addFeature(*good, std::make_unique<KPoint>(1, 2), {new KDataInt(5)});
    // The return value is 1 for success and 0 for failure, not a count of records. This run
    // supplies the files that every failing case below must leave unchanged.
    ASSERT_EQ(KSPWriteDataSet(good, m_folder.path("set"), {}), 1);
    const std::vector<std::string> before = folderEntries(m_folder.path());
    const std::string geometryBefore = fileBytes(m_folder.path("set.ksp"));
    const std::string tableBefore = fileBytes(m_folder.path("set.kdb"));

    // A point and a line share no file type, so the set as a whole is refused although each
    // feature is valid alone.
    KFeatureDataSet* mixed = memorySet("mixed", {{"N", "INT"}});
    ASSERT_NE(mixed, nullptr);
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
    // Four levels and "ksp" are accepted values, so each row differs from a good run in one
    // respect only. The extension "kpi" would give the geometry file the same name as the index.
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
        // Clears the error of the previous case, so the failure checked below must come from this
        // run.
        KCPErrorReset();
        KCPPushErrorHandler(KCPQuietErrorHandler);
        KKspWriteOptions options;
        options.levels = c.levels;
        options.extension = c.extension;
        EXPECT_EQ(KSPWriteDataSet(c.source, m_folder.path("set"), options), 0);
        // Popped before the checks, so the quiet handler covers only the call that is expected to
        // fail.
        KCPPopErrorHandler();
        EXPECT_EQ(KCPGetLastErrorType(), KCE_Failure);
        EXPECT_EQ(folderEntries(m_folder.path()), before);
        EXPECT_EQ(fileBytes(m_folder.path("set.ksp")), geometryBefore);
        EXPECT_EQ(fileBytes(m_folder.path("set.kdb")), tableBefore);
    }
    // A null source and a folder that does not exist are refused through the return value as well.
    EXPECT_EQ(KSPWriteDataSet(nullptr, m_folder.path("set"), {}), 0);
    EXPECT_EQ(KSPWriteDataSet(good, m_folder.path("no/such/folder/set"), {}), 0);
}

TEST_F(KspWriter, OverwritesAndDropsAStaleProjection) {
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // writer runs.
    std::ofstream(m_folder.path("set.prj")) << "GEOGCS[\"stale\"]";
    KFeatureDataSet* source = memorySet("plain", {{"N", "INT"}});
    ASSERT_NE(source, nullptr);
    addFeature(*source, std::make_unique<KPoint>(1, 2));
    ASSERT_EQ(KSPWriteDataSet(source, m_folder.path("set"), {}), 1);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path("set.prj")));
    KKspDataSet* ksp = openSet(m_folder.path(), "set");
    ASSERT_NE(ksp, nullptr);
    // The source has no coordinate system, so the old projection must not show up in the reopened
    // set.
    EXPECT_EQ(ksp->getCRS(), nullptr);
}
