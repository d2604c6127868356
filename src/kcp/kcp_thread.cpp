/*
 * Starts detached pthreads, sleeps for fractional seconds and answers process facts. A new
 * thread's function and argument travel in a heap block: the thread frees it once started, the
 * creating side when the start fails. The id counter is shared by all threads and therefore
 * atomic.
 */
#include "kcp/kcp_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <new>

namespace {

struct ThreadStart {
    KCPThreadFunc function;
    void* argument;
};

std::atomic<int> g_lastThreadId{0};

void* runThread(void* start) {
    // Copied out so that the block is already freed while the function runs, however long that
    // takes.
    ThreadStart call = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    call.function(call.argument);
    return nullptr;
}

}  // namespace

int KCPCreateThread(KCPThreadFunc function, void* argument) {
    if (!function) return -1;
    auto* start = new (std::nothrow) ThreadStart{function, argument};
    if (!start) return -1;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int failed = pthread_create(&thread, &attributes, runThread, start);
    pthread_attr_destroy(&attributes);
    if (failed) {
        delete start;
        return -1;
    }
    return ++g_lastThreadId;
}

void KCPSleep(double seconds) {
    // Written as a negation so that NaN returns at once too.
    if (!(seconds > 0)) return;
    // Keeps the conversion to time_t defined; a day is more than any caller waits.
    seconds = std::min(seconds, 86400.0);
    timespec wait;
    wait.tv_sec = static_cast<time_t>(seconds);
    // The fraction in nanoseconds: 1.25 gives tv_sec 1 and tv_nsec 250000000.
    wait.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    // An interrupted nanosleep stores the time left in wait, so the next round sleeps only the
    // remainder.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

int KCPGetPID() {
    return static_cast<int>(getpid());
}

const char* KCPGetThreadingModel() {
    return "pthread";
}
