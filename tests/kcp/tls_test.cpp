// Per-thread slots and their release functions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "kcp/kcp_error.h"
#include "kcp/kcp_thread.h"
#include "kcp/kcp_tls.h"

namespace {

constexpr int kSlot = 20;

std::vector<int> g_released;
void recordRelease(void* value) {
    // Copies the number at the time of release, so the list shows both which values were released
    // and in what order.
    g_released.push_back(*static_cast<int*>(value));
}

class TlsTest : public testing::Test {
protected:
    void SetUp() override { g_released.clear(); }
    // Empties the slot so that no address of a finished test's local stays behind. The value still
    // stored is released by the function it was set with, so the list is cleared in SetUp, not
    // here.
    void TearDown() override { KCPSetTLSWithFreeFunc(kSlot, nullptr, nullptr); }
};

TEST_F(TlsTest, ReplacingOrCleaningUpReleasesTheOldValue) {
    int first = 1, second = 2, third = 3;
    EXPECT_EQ(KCPGetTLS(kSlot), nullptr);
    KCPSetTLSWithFreeFunc(kSlot, &first, recordRelease);
    EXPECT_EQ(KCPGetTLS(kSlot), &first);
    KCPSetTLSWithFreeFunc(kSlot, &first, recordRelease);  // same value: kept
    EXPECT_TRUE(g_released.empty());
    KCPSetTLSWithFreeFunc(kSlot, &second, recordRelease);
    EXPECT_EQ(g_released, std::vector<int>{1});
    // The release function belongs to the value it was stored with: the second value is still
    // recorded although this call passes null. The third has no function, so replacing it adds
    // nothing to the list.
    KCPSetTLSWithFreeFunc(kSlot, &third, nullptr);
    EXPECT_EQ(g_released, (std::vector<int>{1, 2}));
    KCPSetTLSWithFreeFunc(kSlot, &first, recordRelease);
    KCPCleanupTLS();
    EXPECT_EQ(g_released, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(KCPGetTLS(kSlot), nullptr);
    // The cleanup empties the library's own slots too, not just the one set here.
    EXPECT_EQ(KCPGetTLS(KCP_TLS_ERROR_CONTEXT), nullptr);
}

TEST_F(TlsTest, StandardFreeReleasesMallocedValues) {
    // A leak here shows in the sanitizer build.
    KCPSetTLS(kSlot, strdup("first"), 1);
    // Storing the second string frees the first, and TearDown frees the second. The last argument
    // asks for free(), so the value must come from malloc.
    KCPSetTLS(kSlot, strdup("second"), 1);
    EXPECT_STREQ(static_cast<char*>(KCPGetTLS(kSlot)), "second");
}

TEST_F(TlsTest, SlotsOutOfRangeAreRefused) {
    int value = 0;
    // The errors are expected, so the quiet handler keeps them off the output. The last error can
    // still be read after the handler is popped.
    KCPPushErrorHandler(KCPQuietErrorHandler);
    // The slot count is the first index past the end, and -1 lies just before the start.
    KCPSetTLSWithFreeFunc(KCP_TLS_SLOT_COUNT, &value, nullptr);
    KCPSetTLSWithFreeFunc(-1, &value, nullptr);
    KCPPopErrorHandler();
    EXPECT_EQ(KCPGetLastErrorType(), KCE_Failure);
    EXPECT_EQ(KCPGetTLS(KCP_TLS_SLOT_COUNT), nullptr);
    EXPECT_EQ(KCPGetTLS(-1), nullptr);
}

// Atomic because the worker adds to it while the test's thread polls it.
std::atomic<int> g_threadReleases{0};
void countRelease(void*) {
    ++g_threadReleases;
}

void threadBody(void* value) {
    KCPSetTLSWithFreeFunc(kSlot, value, countRelease);
    // The thread's error context must go with the thread as well.
    KCPPushErrorHandler(KCPQuietErrorHandler);
    KCPError(KCE_Warning, 1, "from a worker");
}

TEST_F(TlsTest, ThreadEndReleasesItsSlots) {
    // Static so that the worker's pointer stays valid even if the test stops waiting before the
    // thread is done.
    static int value = 7;
    EXPECT_GT(KCPCreateThread(threadBody, &value), 0);
    // The thread is not joined, so the test polls for the release and gives up after 10 seconds
    // instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_threadReleases == 0 && std::chrono::steady_clock::now() < deadline) KCPSleep(0.01);
    EXPECT_EQ(g_threadReleases, 1);
    // The worker filled its own copy of the slot, so this thread still sees null.
    EXPECT_EQ(KCPGetTLS(kSlot), nullptr);
}

TEST(Thread, ThreadingModelAndIds) {
    EXPECT_STREQ(KCPGetThreadingModel(), "pthread");
    // A missing thread function is refused with -1, whereas a started thread gives a positive
    // number.
    EXPECT_EQ(KCPCreateThread(nullptr, nullptr), -1);
    EXPECT_GT(KCPGetPID(), 0);
}

}  // namespace
