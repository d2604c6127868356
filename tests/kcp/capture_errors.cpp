/*
 * Gives the tests one scratch folder that the child processes they start can share, and reads
 * whole files back for comparison. The first call makes the folder and puts its path in the
 * environment, which child processes inherit; later calls find it there. A clean-up step
 * registered with GoogleTest removes it once the tests have run.
 */
#include "capture_errors.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kFolderVariable = "CORVANE_KCP_TEST_FOLDER";

// Set only in the process that made the folder, which also removes it.
std::string g_createdFolder;

class ScratchCleanup : public testing::Environment {
public:
    void TearDown() override {
        if (g_createdFolder.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(g_createdFolder, ignored);
    }
};

testing::Environment* const g_cleanup = testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

std::string sharedScratchFolder() {
    if (const char* folder = getenv(kFolderVariable)) return folder;
    std::string pattern = testing::TempDir() + "kcp_tests_XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs the writable buffer. On failure
    // nothing is recorded, so the general temporary folder is used and not removed.
    if (!mkdtemp(pattern.data())) return testing::TempDir();
    setenv(kFolderVariable, pattern.c_str(), 1);
    g_createdFolder = pattern;
    return pattern;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}
