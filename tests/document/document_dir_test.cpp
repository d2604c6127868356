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
    // A folder whose name only begins like the document's is beside it.
    {"/home/u/maps", "/home/u/mapsold", "../mapsold", "/home/u/mapsold"},
    // Shorter than the document's folder.
    {"/home/u/maps", "/home", "/home", "/home"},
    // The root folder holds everything, but a path below it is kept whole.
    {"/", "/data", "/data", "/data"},
    // A document named without a folder lives in ".".
    {".", "./data", "./data", "./data"},
    {".", "/abs", "/abs", "/abs"},
    // Beside the document's folder: one step up.
    {"/home/u/maps", "/home/u/data", "../data", "/home/u/data"},
    {"/home/u/maps", "/home/u/data/roads", "../data/roads", "/home/u/data/roads"},
    {"/home/u/maps/city", "/home/u/maps/data", "../data", "/home/u/maps/data"},
    // Beside a folder at the root: the value is kept whole.
    {"/maps", "/data", "/data", "/data"},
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

TEST(DirReading, StepsUpAreResolvedAgainstTheDocumentFolder) {
    const DirCase cases[] = {
        {"/home/u/maps", "", "..", "/home/u"},
        {"/home/u/maps", "", "../../x", "/home/x"},
        {"/home/u/maps", "", "..\\data", "/home/u/data"},
        {"/home/u/maps", "", "../data/../other", "/home/u/other"},
        {"maps", "", "../data", "data"},
        {".", "", "../data", "../data"},
        // More steps than the folder has stop at the root.
        {"/maps", "", "../../../data", "/data"},
    };
    for (const DirCase& c : cases) {
        EXPECT_EQ(openedDirValue(c.documentFolder, c.stored), c.reopened) << c.stored;
    }
}

TEST(DirReading, ValuesWrittenByOlderWritersForSiblingFoldersStillOpen) {
    // Older documents stored "/maps" + "old" as ".old".
    EXPECT_EQ(openedDirValue("/maps", ".old"), "/mapsold");
}

}  // namespace
