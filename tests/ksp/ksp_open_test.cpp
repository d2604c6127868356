/*
 * Writes small KSP sets into scratch folders and opens them through the driver, its data source
 * and the data set, checking what each step returns. Some sets stay whole, while others are
 * renamed, lose a file or get a damaged header before the open. A source opens even when its
 * folder or files are unusable; the failure shows only when openDataSet() returns null. The last
 * test goes through the editing calls and expects each to be refused with the files unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crs/coordinate_reference_system.h"
#include "data/ksp/ksp_feature.h"
#include "data/ksp/ksp_format.h"
#include "kcp/kdata.h"
#include "ksp_test_support.h"

namespace {

// The base class supplies the driver and the helpers that open a folder or a set. Each test gets a
// scratch folder of its own, so file names may repeat between tests.
class KspOpen : public KspSourceTest, public ::testing::Test {
protected:
    // Two line records in folder/name.<extension>.
    void writeLines(const std::string& name, const std::string& extension = "ksp") {
        // The second line lies inside the bounds of the first, so the extent of the whole set is
        // (0, 0) to (10, 10).
        const std::vector<KSPObject> records = {
            makeRecord(0, {{{0, 0, 1}, {10, 10, 2}}}),
            makeRecord(1, {{{5, 5, 3}, {6, 8, 4}}}),
        };
        // A failed ASSERT here leaves only this helper, not the test that called it; the test then
        // goes on without the files.
        ASSERT_TRUE(writeKspSet(m_folder.path(), name, 13, 2, records, {}, extension));
    }

    void rename(const std::string& from, const std::string& to) {
        std::filesystem::rename(m_folder.path(from), m_folder.path(to));
    }

    ScratchFolder m_folder;
};

}  // namespace

TEST_F(KspOpen, ReadsHeaderFieldsAndExtent) {
    writeLines("lines");
    KKspDataSet* set = openSet(m_folder.path(), "lines");
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->getClassName(), "KKspDataSet");
    EXPECT_STREQ(set->getDataSource()->getClassName(), "KKspDataSource");
    EXPECT_EQ(set->getDataSource()->getType(), 1);
    EXPECT_EQ(set->getHandle()->shape_type, 13);
    EXPECT_EQ(set->getHandle()->record_count, 2);
    EXPECT_EQ(set->getHandle()->level_count, 2);
    EXPECT_EQ(set->getFeatureCount(), 2);
    const KRect extent = set->getEnvelope();
    EXPECT_DOUBLE_EQ(extent.m_left, 0);
    EXPECT_DOUBLE_EQ(extent.m_bottom, 0);
    EXPECT_DOUBLE_EQ(extent.m_right, 10);
    EXPECT_DOUBLE_EQ(extent.m_top, 10);
    EXPECT_EQ(set->getFieldCount(), 1);
    EXPECT_STREQ(set->getFieldName(0), "ID");
    EXPECT_EQ(set->getFieldType(0), KDT_Integer);
    // Field names are found whatever their case, and an unknown name gives -1.
    EXPECT_EQ(set->getFieldIndex("id"), 0);
    EXPECT_EQ(set->getFieldIndex("NAME"), -1);
    // writeLines() makes no projection file, and a set without one has no coordinate system.
    EXPECT_EQ(set->getCRS(), nullptr);
}

TEST_F(KspOpen, GeometryExtensionFollowsKspext) {
    writeLines("gsfset", "gsf");
    writeLines("kspset", "ksp");
    EXPECT_NE(openSet(m_folder.path(), "gsfset", "gsf"), nullptr);
    // The folder holds gsfset.gsf but no gsfset.ksp, and the default extension does not fall back
    // to other names.
    EXPECT_EQ(openSet(m_folder.path(), "gsfset"), nullptr) << "without KSPEXT name.ksp is opened";
    EXPECT_NE(openSet(m_folder.path(), "kspset"), nullptr);

    // A KSPEXT that is not a string counts as absent.
    KRef<KParameters> request(new KParameters);
    addString(*request, "DIR", m_folder.path().c_str());
    // The number is ignored and the default "ksp" applies, so below "kspset" opens and "gsfset"
    // does not.
    addInt(*request, "KSPEXT", 1);
    KDataSource* source = m_driver.open(request.get());
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source->openDataSet("kspset"), nullptr);
    EXPECT_EQ(source->openDataSet("gsfset"), nullptr);
}

TEST_F(KspOpen, AcceptsUpperCaseFilesAndDbfTable) {
    writeLines("upper");
    rename("upper.ksp", "upper.KSP");
    rename("upper.kpi", "upper.KPI");
    // The table changes its extension as well as its case: a .DBF file is taken in place of the
    // .kdb one.
    rename("upper.kdb", "upper.DBF");
    KKspDataSet* set = openSet(m_folder.path(), "upper");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getFeatureCount(), 2);
}

TEST_F(KspOpen, FolderWithTrailingSeparatorGetsNoSecond) {
    writeLines("lines");
    EXPECT_NE(openSet(m_folder.path() + "/", "lines"), nullptr);
}

TEST_F(KspOpen, EveryOpenGivesANewSet) {
    writeLines("lines");
    KKspDataSource* source = openFolder(m_folder.path());
    ASSERT_NE(source, nullptr);
    KDataSet* first = source->openDataSet("lines");
    KDataSet* second = source->openDataSet("lines");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The source does not look up sets that are already open by name. Both stay in its list, which
    // is why the count is 2.
    EXPECT_NE(first, second);
    EXPECT_EQ(source->getDataSetCount(), 2);
}

TEST_F(KspOpen, MissingFileLeavesListUnchanged) {
    // Geometry, index and table are all required: taking away any one of them must make the open
    // fail.
    for (const char* missing : {"lines.ksp", "lines.kpi", "lines.kdb"}) {
        SCOPED_TRACE(missing);
        // A fresh folder for each round keeps the file removed in one round from affecting the
        // next.
        ScratchFolder folder;
        const std::vector<KSPObject> records = {makeRecord(0, {{{0, 0, 0}, {1, 1, 1}}})};
        ASSERT_TRUE(writeKspSet(folder.path(), "lines", 13, 1, records));
        std::filesystem::remove(folder.path(missing));
        KKspDataSource* source = openFolder(folder.path());
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->openDataSet("lines"), nullptr);
        // A set that failed to open must not stay in the source's list.
        EXPECT_EQ(source->getDataSetCount(), 0);
    }
}

TEST_F(KspOpen, RefusesMissingFolderAndBadHeaders) {
    writeLines("lines");
    // The set "lines" exists in the test's folder, so the refusal below comes from the missing DIR
    // alone.
    KRef<KParameters> noFolder(new KParameters);
    addString(*noFolder, "KSPEXT", "ksp");
    KDataSource* source = m_driver.open(noFolder.get());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->openDataSet("lines"), nullptr);

    struct BadHeader {
        const char* what;
        std::int32_t count;
        // The length to cut the geometry file to; -1 leaves it whole.
        std::int64_t length;
    };
    const BadHeader cases[] = {
        {"negative record count", -1, -1},
        {"record count above 256000000", 256000001, -1},
        {"header cut short", 2, ksp_format::kHeaderSize - 1},
        {"empty file", 2, 0},
    };
    for (const BadHeader& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::vector<KSPObject> records = {makeRecord(0, {{{0, 0, 0}, {1, 1, 1}}})};
        ASSERT_TRUE(writeKspSet(folder.path(), "bad", 13, 1, records));
        // The count is patched before the cut. In a file already cut to 0 bytes it would land
        // beyond the end.
        patchInt32(folder.path("bad.ksp"), ksp_format::kHeaderCountOffset, c.count);
        if (c.length >= 0) truncateFile(folder.path("bad.ksp"), c.length);
        EXPECT_EQ(openSet(folder.path(), "bad"), nullptr);
    }

    // The largest count a header may give, which its index and table do
    // not hold: the parts disagree and the set is refused.
    patchInt32(m_folder.path("lines.ksp"), ksp_format::kHeaderCountOffset,
               ksp_format::kMaxRecordCount);
    // The files are intact apart from the count, but they hold only 2 records.
    EXPECT_EQ(openSet(m_folder.path(), "lines"), nullptr);
}

TEST_F(KspOpen, ReadsProjectionFile) {
    writeLines("lines");
    const char* wkt =
        "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
        "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
    // The upper-case extension shows that the projection file, too, is found whatever its case.
    FILE* file = std::fopen(m_folder.path("lines.PRJ").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(wkt, file);
    std::fclose(file);
    KKspDataSet* set = openSet(m_folder.path(), "lines");
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->getCRS(), nullptr);
    // The text starts with GEOGCS, a geographic system, and kind 1 stands for that.
    EXPECT_EQ(set->getCRS()->getCrsKind(), 1);
}

TEST_F(KspOpen, ReadOnlyInEveryWay) {
    writeLines("lines");
    KKspDataSource* source = openFolder(m_folder.path());
    ASSERT_NE(source, nullptr);
    // Refused editing calls answer 0 and do not raise an error, so callers have to look at the
    // result.
    EXPECT_EQ(source->beginEdit(), 0);
    EXPECT_EQ(source->isEditing(), 0);
    EXPECT_EQ(source->getCurrentOperation(), 0);
    KRef<KParameters> create(new KParameters);
    addString(*create, "NAME", "new");
    EXPECT_EQ(source->createDataSet(create.get()), 0);
    EXPECT_EQ(source->deleteDataSet("lines"), 0);
    // A return of 0 alone would not show that the refused delete left the files in place.
    EXPECT_TRUE(std::filesystem::exists(m_folder.path("lines.ksp")));

    auto* set = static_cast<KKspDataSet*>(source->openDataSet("lines"));
    ASSERT_NE(set, nullptr);
    KRef<KFeature> created(set->createFeature());
    ASSERT_NE(created.get(), nullptr);
    // A created feature belongs to no record, hence the index -1, and it cannot be saved.
    EXPECT_EQ(static_cast<KKspFeature*>(created.get())->getIndex(), -1);
    EXPECT_EQ(created->save(), 0);
    KRef<KFeature> feature(set->readFeature(0));
    ASSERT_NE(feature.get(), nullptr);
    EXPECT_EQ(feature->deleteFeature(), 0);
    // Reading record 0 again shows that the refused delete did not mark it as deleted.
    EXPECT_NE(KRef<KFeature>(set->readFeature(0)).get(), nullptr);
}
