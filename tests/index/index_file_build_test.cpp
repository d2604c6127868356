// The rules of building, listing and dropping attribute index files: one
// index a field, builds that fail or are stopped leave the file as it was,
// a build replaces the file, and a drop deletes only an open one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/index/btree_list_file.h"
#include "index_file_fixture.h"
#include "kcp/kcp_error.h"

namespace {

TEST_F(IndexFileTest, SecondIndexOfAFieldIsRefusedButAnotherCaseIsNot) {
    ASSERT_EQ(build("NAME", 3, stringValues({"b", "a", "c"})), 1);
    const std::vector<unsigned char> before = readWholeFile(indexPath());
    EXPECT_EQ(build("NAME", 3, stringValues({"x", "y", "z"})), 0);
    EXPECT_EQ(readWholeFile(indexPath()), before);

    ASSERT_EQ(build("name", 3, stringValues({"x", "y", "z"})), 1);
    EXPECT_EQ(listAttributeIndexes(m_file.get()), (std::vector<std::string>{"NAME", "name"}));
    EXPECT_EQ(hasAttributeIndex(m_file.get(), "NAME"), 1);
    EXPECT_EQ(hasAttributeIndex(m_file.get(), "name"), 1);
    EXPECT_EQ(hasAttributeIndex(m_file.get(), "Name"), 0);
    // The first index is untouched by the second.
    const std::vector<DumpedKey> first = dumpIndex(m_file.get(), 8);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_STREQ(static_cast<const KDataString*>(first[0].value.get())->getValue(), "a");
    EXPECT_EQ(first[0].records, std::vector<int>{1});
}

TEST_F(IndexFileTest, FailedBuildLeavesNoFile) {
    KCPPushErrorHandler(KCPQuietErrorHandler);
    const std::string missingFolder = m_folder.file("missing/set.kai");
    EXPECT_EQ(buildAttributeIndex(m_file, missingFolder, "F", 1, intValues({1})), 0);
    KCPPopErrorHandler();
    EXPECT_FALSE(m_file);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

// A header whose end offset is not the end of the file would make a build
// write over records of other indexes: the build is refused and the file
// stays as it was, with no temporary file left beside it.
TEST_F(IndexFileTest, DamagedFileIsNotBuiltUpon) {
    ASSERT_EQ(build("A", 3, intValues({1, 2, 3})), 1);
    std::vector<unsigned char> bytes = readWholeFile(indexPath());
    setIntAt(bytes, 0, 40);
    writeWholeFile(indexPath(), bytes);
    m_file = openAttributeIndexFile(indexPath());
    KCPPushErrorHandler(KCPQuietErrorHandler);
    EXPECT_EQ(build("B", 3, intValues({1, 2, 3})), 0);
    KCPPopErrorHandler();
    EXPECT_EQ(readWholeFile(indexPath()), bytes);
    const auto entries = std::distance(std::filesystem::directory_iterator(m_folder.path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(IndexFileTest, BuildReplacesTheFileAndReopensIt) {
    ASSERT_EQ(build("A", 2, intValues({1, 2})), 1);
    const auto firstMode = std::filesystem::status(indexPath()).permissions();
    ASSERT_EQ(build("B", 2, intValues({3, 4})), 1);
    EXPECT_EQ(std::filesystem::status(indexPath()).permissions(), firstMode);
    // The open handle reads the new file, not the one renamed over.
    EXPECT_EQ(listAttributeIndexes(m_file.get()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(KBTreeListFile(m_file.get()).getEndOffset(),
              static_cast<int>(readWholeFile(indexPath()).size()));
}

// A build its progress function stops leaves the file as it was, with no
// temporary file beside it and no error; the progress counts the records.
TEST_F(IndexFileTest, StoppedBuildLeavesTheFileAsItWas) {
    ASSERT_EQ(build("A", 3, intValues({1, 2, 3})), 1);
    const std::vector<unsigned char> before = readWholeFile(indexPath());
    std::vector<std::pair<int, int>> heard;
    const KIndexProgress stopAtTwo = [&heard](int done, int total) {
        heard.emplace_back(done, total);
        return done < 2;
    };
    KCPErrorReset();
    EXPECT_EQ(buildAttributeIndex(m_file, indexPath(), "B", 4, intValues({5, 6, 7, 8}), stopAtTwo),
              0);
    EXPECT_EQ(KCPGetLastErrorType(), KCE_None);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
    EXPECT_EQ(readWholeFile(indexPath()), before);
    EXPECT_EQ(listAttributeIndexes(m_file.get()), (std::vector<std::string>{"A"}));
    const auto entries = std::distance(std::filesystem::directory_iterator(m_folder.path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(IndexFileTest, DropDeletesTheOpenFileOnly) {
    writeWholeFile(indexPath(), {8, 0, 0, 0, 0, 0, 0, 0});
    dropAttributeIndexes(m_file, indexPath());
    EXPECT_TRUE(std::filesystem::exists(indexPath()));

    m_file = openAttributeIndexFile(indexPath());
    ASSERT_TRUE(m_file);
    dropAttributeIndexes(m_file, indexPath());
    EXPECT_FALSE(m_file);
    EXPECT_FALSE(std::filesystem::exists(indexPath()));
    EXPECT_FALSE(openAttributeIndexFile(indexPath()));
}

}  // namespace
