// Paths of data files: a folder and a name joined, and an extension found
// in either case.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "capture_errors.h"
#include "kcp/kcp_path.h"

namespace {

TEST(Path, FolderAndNameJoined) {
    const struct {
        const char* folder;
        const char* expected;
    } cases[] = {
        {"/data", "/data/roads"},
        {"/data/", "/data/roads"},
        // A folder written on Windows.
        {"C:\\maps\\", "C:\\maps/roads"},
        // The working folder, not the root.
        {"", "roads"},
    };
    for (const auto& c : cases) EXPECT_EQ(KCPJoinPath(c.folder, "roads"), c.expected) << c.folder;
}

TEST(Path, ExtensionFoundInEitherCase) {
    const std::string folder = sharedScratchFolder() + "/either_case";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/lower.tab") << "x";
    std::ofstream(folder + "/UPPER.TAB") << "x";
    EXPECT_EQ(KCPFindEitherCase(folder + "/lower", "TAB"), folder + "/lower.tab");
    EXPECT_EQ(KCPFindEitherCase(folder + "/UPPER", "tab"), folder + "/UPPER.TAB");
    EXPECT_EQ(KCPFindEitherCase(folder + "/missing", "Tab"), folder + "/missing.tab");
    EXPECT_EQ(KCPUpperAscii("pacours.tab"), "PACOURS.TAB");
    EXPECT_EQ(KCPLowerAscii("PacoursIKA2.TAB"), "pacoursika2.tab");
    std::filesystem::remove_all(folder);
}

}  // namespace
