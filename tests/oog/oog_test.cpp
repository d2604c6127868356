/*
 * Drives the OOG driver through its public calls, from opening a source on a fresh temporary
 * folder to its named sets, their single default record and the layer made from a set. The fixture
 * owns the driver and the folder, and the tests reach a source through one helper. Opening a set
 * needs no file on disk, while deleting works only on a set that is open and then removes the .oog
 * file of that name. Two filters with fixed answers record what a query passes them, so that a
 * test can look at it afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "data/attribute_filter.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/oog/oog_data_set.h"
#include "data/oog/oog_data_source.h"
#include "data/oog/oog_driver.h"
#include "data/spatial_filter.h"
#include "geometry/polygon.h"
#include "kcp/kcp_conv.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/feature_layer.h"
#include "map/paint_env.h"

namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the final name over the six X characters in this buffer, so m_path can be
        // taken only after the call. The check is an EXPECT because gtest's fatal assertions
        // cannot be used in a constructor.
        std::string pattern = (std::filesystem::temp_directory_path() / "oog_test_XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload reports a failure without throwing, which matters in a
        // destructor, and a folder that is already gone is no error.
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string path(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void touch(const std::string& path) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the function returns.
    std::ofstream(path) << "oog";
}

// Gives one fixed answer for any row, so an instance built with 0 drops rows in spite of the name.
// Because evaluate is const, the members that record the last row are mutable. The cast relies on
// the first value being a string, as it is for the DESC field.
class KeepAll : public KAttributeFilter {
public:
    explicit KeepAll(int answer) : m_answer(answer) {}
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>> row) const override {
        m_rowSize = static_cast<int>(row.size());
        m_text = row.empty() || !row[0] ? "<none>"
                                        : static_cast<const KDataString*>(row[0].get())->getValue();
        return m_answer;
    }
    int m_answer;
    // Stays -1 until evaluate runs, which tells a filter that was not asked from one that got an
    // empty row.
    mutable int m_rowSize = -1;
    mutable std::string m_text;
};

// Returns a fixed answer and notes the geometry it was asked about. The pointer is only borrowed,
// so compare it with null and do not follow it after the query.
class SpatialAnswer : public KSpatialFilter {
public:
    explicit SpatialAnswer(int answer) : m_answer(answer) {}
    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int test(const KGeometry* geometry) const override {
        m_tested = geometry;
        return m_answer;
    }
    int m_answer;
    mutable const KGeometry* m_tested = nullptr;
};

class OogSource : public ::testing::Test {
protected:
    // A null folder leaves DIR out of the request altogether. The cast is unchecked and relies on
    // m_driver handing out KOOGDataSource objects.
    KOOGDataSource* open(const char* folder) {
        KRef<KParameters> request(new KParameters);
        if (folder) {
            KDataString value(folder);
            request->addParameter(&value, "DIR");
        }
        return static_cast<KOOGDataSource*>(m_driver.open(request.get()));
    }

    KOOGDriver m_driver;
    ScratchFolder m_folder;
};

}  // namespace

TEST_F(OogSource, OpeningTwiceAnswersTheSameSet) {
    EXPECT_STREQ(m_driver.getName(), "OOG");
    KOOGDataSource* source = open(m_folder.path().c_str());
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->getClassName(), "KOOGDataSource");
    EXPECT_EQ(source->getType(), 1);
    // The folder holds no a.oog, yet the open succeeds. A set is known by its name, so asking
    // again gives the same pointer.
    KDataSet* first = source->openDataSet("a");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getClassName(), "KOOGDataSet");
    EXPECT_EQ(source->openDataSet("a"), first);
    EXPECT_NE(source->openDataSet("b"), first);
    EXPECT_EQ(source->getDataSetCount(), 2);

    // Closing empties an entry but keeps its place: "a" was entry 0, which now reads null, while
    // the count stays 2. Code that walks the entries by index has to expect null.
    source->closeDataSet("a");
    EXPECT_EQ(source->getDataSetAt(0), nullptr);
    EXPECT_EQ(source->getDataSetCount(), 2);
    source->closeDataSet("not open");
    EXPECT_EQ(source->getDataSetCount(), 2);
}

TEST_F(OogSource, NewSetHoldsTheDefaultRecord) {
    KOOGDataSource* source = open(m_folder.path().c_str());
    auto* set = static_cast<KOOGDataSet*>(source->openDataSet("a"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getFeatureCount(), 1);
    EXPECT_EQ(set->getFieldCount(), 1);
    EXPECT_EQ(set->getFieldType(0), KDT_String);
    // Index 0 is the only field. One past it gives type 0 and a null name, and a name that differs
    // only in case gives index -1.
    EXPECT_EQ(set->getFieldType(1), 0);
    EXPECT_STREQ(set->getFieldName(0), "DESC");
    EXPECT_EQ(set->getFieldName(1), nullptr);
    EXPECT_EQ(set->getFieldIndex("DESC"), 0);
    EXPECT_EQ(set->getFieldIndex("desc"), -1);
    EXPECT_EQ(set->getFieldIndex(nullptr), -1);
    EXPECT_EQ(set->getCRS(), nullptr);
    EXPECT_EQ(set->createFeature(), nullptr);
    EXPECT_EQ(set->hasIndex("DESC"), 0);
    EXPECT_EQ(set->createIndex("DESC"), 0);

    // An extent that runs from 0 to -1 on both axes, right below left and top below bottom, is an
    // empty one.
    const KRect extent = set->getEnvelope();
    EXPECT_EQ(extent.m_left, 0);
    EXPECT_EQ(extent.m_bottom, 0);
    EXPECT_EQ(extent.m_right, -1);
    EXPECT_EQ(extent.m_top, -1);

    KRef<KFeatureCursor> cursor(set->query(nullptr, nullptr));
    ASSERT_NE(cursor.get(), nullptr);
    EXPECT_STREQ(cursor->getClassName(), "KOOGFeatureCursor");
    // No record has been reached before the first nextFeature, so there is no value to give.
    EXPECT_EQ(cursor->nextValue(0), nullptr);
    cursor->reset();
    KRef<KFeature> feature(cursor->nextFeature());
    ASSERT_NE(feature.get(), nullptr);
    EXPECT_STREQ(feature->getClassName(), "KOOGFeature");
    EXPECT_EQ(feature->getDataSet(), set);
    ASSERT_NE(feature->getGeometry(), nullptr);
    EXPECT_EQ(feature->getGeometry()->m_type, KGT_Polygon);
    EXPECT_EQ(feature->getGeometry()->m_hasz, 1);
    EXPECT_EQ(static_cast<const KPolygon*>(feature->getGeometry())->m_partnum, 0);
    ASSERT_EQ(feature->getValueCount(), 1);
    ASSERT_NE(feature->getValue(0), nullptr);
    EXPECT_STREQ(static_cast<KDataString*>(feature->getValue(0))->getValue(), "");
    EXPECT_EQ(feature->save(), 0);
    EXPECT_EQ(feature->deleteFeature(), 0);
    // The one record has been handed out, so the cursor stays at its end until reset starts it
    // again.
    EXPECT_EQ(KRef<KFeature>(cursor->nextFeature()).get(), nullptr);
    cursor->reset();
    EXPECT_NE(KRef<KFeature>(cursor->nextFeature()).get(), nullptr);
}

TEST_F(OogSource, QueryAsksBothFilters) {
    auto* set = static_cast<KOOGDataSet*>(open(m_folder.path().c_str())->openDataSet("a"));
    ASSERT_NE(set, nullptr);
    KeepAll keep(1), drop(0);
    SpatialAnswer pass(1), fail(0);
    // The filters are asked inside query, before anything is read from the cursor, so what they
    // recorded can be checked at once. A null filter sets no limit. When a filter answers 0 for
    // the only record, the result is a null cursor, not an empty one, and callers have to test for
    // that.
    EXPECT_NE(KRef<KFeatureCursor>(set->query(&keep, &pass)).get(), nullptr);
    EXPECT_EQ(keep.m_rowSize, 1);
    EXPECT_EQ(keep.m_text, "");
    ASSERT_NE(pass.m_tested, nullptr) << "the spatial filter sees the record's polygon";
    EXPECT_EQ(KRef<KFeatureCursor>(set->query(&drop, nullptr)).get(), nullptr);
    EXPECT_EQ(KRef<KFeatureCursor>(set->query(nullptr, &fail)).get(), nullptr);
}

TEST_F(OogSource, EditModeIsAlwaysOnAndChangesNothing) {
    KOOGDataSource* source = open(m_folder.path().c_str());
    EXPECT_EQ(source->beginEdit(), 1);
    EXPECT_EQ(source->beginEdit(), 1);
    EXPECT_EQ(source->isEditing(), 1);
    source->startEditOperation();
    source->stopEditOperation();
    source->saveEdit();
    EXPECT_EQ(source->undo(), 0);
    EXPECT_EQ(source->redo(), 0);
    EXPECT_EQ(source->getCurrentOperation(), 0);
    // Ending reports success, but isEditing still answers 1 afterwards, so it cannot be used to
    // find out whether endEdit was called.
    EXPECT_EQ(source->endEdit(true), 1);
    EXPECT_EQ(source->isEditing(), 1);
    // The answer is 1 even for a null argument, so it does not tell whether a set was added; the
    // count does.
    EXPECT_EQ(source->createDataSet(nullptr), 1);
    EXPECT_EQ(source->getDataSetCount(), 0) << "nothing is created";
}

TEST_F(OogSource, DeleteRemovesOnlyTheOpenSetsFile) {
    KOOGDataSource* source = open(m_folder.path().c_str());
    touch(m_folder.path("a.oog"));
    touch(m_folder.path("b.oog"));
    EXPECT_EQ(source->deleteDataSet("a"), 0) << "not open";
    EXPECT_TRUE(std::filesystem::exists(m_folder.path("a.oog")));

    ASSERT_NE(source->openDataSet("a"), nullptr);
    EXPECT_EQ(source->deleteDataSet("a"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path("a.oog")));
    EXPECT_TRUE(std::filesystem::exists(m_folder.path("b.oog")));
    EXPECT_EQ(source->findDataSet("a"), nullptr);

    ASSERT_NE(source->openDataSet("c"), nullptr);
    EXPECT_EQ(source->deleteDataSet("c"), 1) << "even when no such file exists";
}

TEST_F(OogSource, DeleteWithoutFolderClosesOnly) {
    // With no DIR there is no folder to look in. The delete then only takes the set out of the
    // source, and it still answers 1.
    KOOGDataSource* source = open(nullptr);
    ASSERT_NE(source->openDataSet("a"), nullptr);
    EXPECT_EQ(source->deleteDataSet("a"), 1);
    EXPECT_EQ(source->findDataSet("a"), nullptr);
}

// A name is never a path: it cannot reach a file outside the folder.
TEST_F(OogSource, DeleteRefusesNamesThatAreNotPlain) {
    // The source is opened on inner, one level below victim.oog, so "../victim" with the extension
    // added would name exactly that file.
    std::filesystem::create_directory(m_folder.path("inner"));
    touch(m_folder.path("victim.oog"));
    touch(m_folder.path("inner/x.oog"));
    KOOGDataSource* source = open(m_folder.path("inner").c_str());
    // Opening accepts these names as they are; it is the delete that turns them down. "a..b" has
    // no separator in it and is refused all the same.
    for (const char* name : {"../victim", "..\\victim", "sub/x", "..", "a..b"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(source->openDataSet(name), nullptr);
        EXPECT_EQ(source->deleteDataSet(name), 0);
        EXPECT_NE(source->findDataSet(name), nullptr) << "nothing is closed either";
    }
    EXPECT_TRUE(std::filesystem::exists(m_folder.path("victim.oog")));
    EXPECT_TRUE(std::filesystem::exists(m_folder.path("inner/x.oog")));

    // The same source still deletes under a plain name, so the refusals above depend on the names
    // and not on the folder.
    ASSERT_NE(source->openDataSet("x"), nullptr);
    EXPECT_EQ(source->deleteDataSet("x"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path("inner/x.oog")));
}

TEST_F(OogSource, DeleteInAFolderEndingWithASeparator) {
    KOOGDataSource* source = open((m_folder.path() + "/").c_str());
    touch(m_folder.path("a.oog"));
    ASSERT_NE(source->openDataSet("a"), nullptr);
    EXPECT_EQ(source->deleteDataSet("a"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path("a.oog")));
}

TEST_F(OogSource, DebugLinesNameTheirTags) {
    const std::string log = m_folder.path("trace.log");
    // These options are not tied to the source, so both are cleared with null once the calls are
    // done; otherwise later tests would go on logging to a path in a removed folder. KCP_DEBUG
    // takes several tags separated by a space.
    KCPSetConfigOption("KCP_LOG", log.c_str());
    KCPSetConfigOption("KCP_DEBUG", "KOOGDataSource::openDataSet deleteDataSet");
    KOOGDataSource* source = open(m_folder.path().c_str());
    source->openDataSet("a");
    // The second open finds the set already there, so the log covers a first open and a repeated
    // one.
    source->openDataSet("a");
    source->deleteDataSet("a");
    KCPSetConfigOption("KCP_DEBUG", nullptr);
    KCPSetConfigOption("KCP_LOG", nullptr);

    std::ifstream file(log);
    // The {} is a default-built iterator, which marks the end of the stream, so the whole log is
    // read into one string.
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("KOOGDataSource::openDataSet: begin"), std::string::npos) << text;
    EXPECT_NE(text.find("KOOGDataSource::openDataSet: ok"), std::string::npos);
    EXPECT_NE(text.find("KOOGDataSource::openDataSet: dataset = 0"), std::string::npos);
    EXPECT_NE(text.find("deleteDataSet: begin a m_datasetcount=1"), std::string::npos);
    EXPECT_NE(text.find("deleteDataSet: 0 = a "), std::string::npos);
    // No a.oog was written in this test, and the line for its path ends in -1.
    EXPECT_NE(text.find("deleteDataSet: " + m_folder.path("a.oog") + ",-1"), std::string::npos);
}

TEST_F(OogSource, LayerDrawsNothing) {
    auto* set = static_cast<KOOGDataSet*>(open(m_folder.path().c_str())->openDataSet("a"));
    ASSERT_NE(set, nullptr);
    KRef<KLayer> layer(set->createLayer());
    ASSERT_NE(layer.get(), nullptr);
    EXPECT_STREQ(layer->getClassName(), "KOOGLayer");
    EXPECT_STREQ(layer->getName(), "a");
    EXPECT_EQ(layer->getDataSet(), set);
    EXPECT_EQ(layer->getType(), KLT_Feature);
    EXPECT_EQ(static_cast<KFeatureLayer*>(layer.get())->getGeometryType(), 3);
    // The layer hands on the empty extent of its set, seen here by the right edge at -1.
    const KRect extent = layer->getEnvelope();
    EXPECT_EQ(extent.m_right, -1);
    KRef<KPaintEnv> env(new KPaintEnv);
    layer->paintLayer(env.get());
    EXPECT_EQ(env->m_labelcount, 0);
}
