// The "DIR" parameter as a map document stores it and reads it back.
#include "document/document_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DirCase {
    const char* documentFolder;
    const char* dir;
    const char* stored;
    const char* reopened;
};

// Windows documents keep "\" in the folder that comes from the document's
// own path; every stored value has "/" only.
const DirCase kDirCases[] = {
    {"C:\\maps", "C:\\maps\\data", "./data", "C:\\maps/data"},
    {"C:\\maps", "C:\\other", "C:/other", "C:/other"},
    {"C:\\maps", "C:\\maps", ".", "C:\\maps"},
    {"C:\\maps", "C:\\maps\\data\\roads", "./data/roads", "C:\\maps/data/roads"},
    {"/home/u/maps", "/home/u/maps", ".", "/home/u/maps"},
    {"/home/u/maps", "/home/u/maps/sub", "./sub", "/home/u/maps/sub"},
    {"/home/u/maps", "/home/u/maps/a/b", "./a/b", "/home/u/maps/a/b"},
    {"/home/u/maps", "/srv/data", "/srv/data", "/srv/data"},
    // A folder whose name only begins like the document's is outside it.
    {"/home/u/maps", "/home/u/mapsold", "/home/u/mapsold", "/home/u/mapsold"},
    // Shorter than the document's folder.
    {"/home/u/maps", "/home", "/home", "/home"},
    // The root folder holds everything, but a path below it is kept whole.
    {"/", "/data", "/data", "/data"},
    // A document named without a folder lives in ".".
    {".", "./data", "./data", "./data"},
    {".", "/abs", "/abs", "/abs"},
};

class DirTest : public testing::TestWithParam<DirCase> {};

TEST_P(DirTest, StoredRelativeInsideTheDocumentFolderAndReopened) {
    const DirCase& c = GetParam();
    const std::string stored = storedDirValue(c.documentFolder, c.dir);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(openedDirValue(c.documentFolder, stored), c.reopened);
}

INSTANTIATE_TEST_SUITE_P(Examples, DirTest, testing::ValuesIn(kDirCases));

TEST(DirReading, BackslashesOfStoredValuesBecomeSlashes) {
    EXPECT_EQ(openedDirValue("/maps", ".\\data\\roads"), "/maps/data/roads");
    EXPECT_EQ(openedDirValue("/maps", "D:\\gis"), "D:/gis");
}

TEST(DirReading, ValuesWrittenByOlderWritersForSiblingFoldersStillOpen) {
    // Older documents stored "/maps" + "old" as ".old".
    EXPECT_EQ(openedDirValue("/maps", ".old"), "/mapsold");
}

}  // namespace
