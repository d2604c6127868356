// Lock files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "capture_errors.h"
#include "kcp/kcp_lock_file.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class LockFileTest : public testing::Test {
protected:
    // The lock belongs to a path, not to an open file: map.xml is not created by these tests, and
    // only the ".lock" file beside it is looked for.
    std::string m_path = sharedScratchFolder() + "/map.xml";
    std::string m_lockPath = m_path + ".lock";
};

TEST_F(LockFileTest, LockCreatesAndUnlockRemovesTheLockFile) {
    KCPLockHandle* lock = KCPLockFile(m_path.c_str(), 0);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(std::filesystem::exists(m_lockPath));
    KCPUnlockFile(lock);
    EXPECT_FALSE(std::filesystem::exists(m_lockPath));
    KCPUnlockFile(nullptr);
}

TEST_F(LockFileTest, SecondLockWaitsThenGivesUp) {
    KCPLockHandle* first = KCPLockFile(m_path.c_str(), 0);
    ASSERT_NE(first, nullptr);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(KCPLockFile(m_path.c_str(), 0), nullptr);
    // A wait of 0 means the call fails at once when the lock is taken.
    EXPECT_LT(secondsSince(start), 0.1);

    start = std::chrono::steady_clock::now();
    EXPECT_EQ(KCPLockFile(m_path.c_str(), 0.3), nullptr);
    // Three waits: 0.125, 0.125 and the last 0.05.
    EXPECT_GE(secondsSince(start), 0.29);

    KCPUnlockFile(first);
    // The failed attempts must not have removed or taken over the first lock, and its unlock must
    // leave the path free for a new one.
    KCPLockHandle* again = KCPLockFile(m_path.c_str(), 0);
    EXPECT_NE(again, nullptr);
    KCPUnlockFile(again);
}

TEST_F(LockFileTest, UncreatableLockFailsWithoutWaiting) {
    std::string path = sharedScratchFolder() + "/no/such/folder/map.xml";
    auto start = std::chrono::steady_clock::now();
    // Waiting cannot help when the folder is missing, so the call has to fail at once instead of
    // using up its 5 seconds.
    EXPECT_EQ(KCPLockFile(path.c_str(), 5), nullptr);
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_EQ(KCPLockFile(nullptr, 0), nullptr);
}

}  // namespace
