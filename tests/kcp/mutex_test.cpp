// Recursive, lazily created mutexes.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kcp/kcp_mutex.h"

namespace {

TEST(Mutex, HolderCreatesLazilyAndExcludesOtherThreads) {
    // Starts as null, so the threads may race to create it. They must all end up with the same
    // mutex, or they would not exclude each other.
    KCPMutex* mutex = nullptr;
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            KCP_MUTEX_HOLDER(&mutex);
            // The read and the write are kept apart by a yield, so two threads inside at once
            // would lose an increment. Only full exclusion gives 3 * 20000 = 60000.
            long seen = counter;
            std::this_thread::yield();
            counter = seen + 1;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
    EXPECT_NE(mutex, nullptr);
    EXPECT_EQ(counter, 60000);
    KCPDestroyMutex(mutex);
}

TEST(Mutex, SameThreadMayAcquireAgain) {
    KCPMutex* mutex = KCPCreateMutex();
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(KCPAcquireMutex(mutex, 1000.0), 1);
    EXPECT_TRUE(KCPCreateOrAcquireMutex(&mutex, 1000.0));
    { KCP_MUTEX_HOLDER(&mutex); }
    // Two acquisitions are still open here, as the holder gave back its own at the end of its
    // block. Both must be released before the other thread can get the mutex.
    KCPReleaseMutex(mutex);
    KCPReleaseMutex(mutex);

    bool acquiredElsewhere = false;
    std::thread other([&] {
        acquiredElsewhere = KCPAcquireMutex(mutex, 1000.0) == 1;
        KCPReleaseMutex(mutex);
    });
    other.join();
    EXPECT_TRUE(acquiredElsewhere);
    KCPDestroyMutex(mutex);
}

TEST(Mutex, NullMutexIsRefused) {
    EXPECT_EQ(KCPAcquireMutex(nullptr, 1000.0), 0);
    EXPECT_FALSE(KCPCreateOrAcquireMutex(nullptr, 1000.0));
    KCPReleaseMutex(nullptr);
    KCPDestroyMutex(nullptr);
    // A holder without a mutex does not throw. It reports the failure on stderr and the block runs
    // on without a lock.
    testing::internal::CaptureStderr();
    { KCPMutexHolder unlocked(nullptr, 1000.0, __FILE__, __LINE__); }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "KCPMutexHolder: Failed to acquire mutex!\n");
}

}  // namespace
