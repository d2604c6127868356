#include "kcp/kcp_temporary_files.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr int kSlots = 64;
constexpr std::size_t kMaxPath = 4096;

// A slot is free (0), being filled or emptied (1), or holds a path (2). The
// signal handler only reads slots that hold a path, so it never sees half a
// path; everything it calls is async-signal-safe.
struct Slot {
    std::atomic<int> state{0};
    char path[kMaxPath];
};

Slot g_slots[kSlots];

void removeRegisteredFiles(int signal) {
    for (Slot& slot : g_slots) {
        if (slot.state.load() == 2) ::unlink(slot.path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

KCPTerminationBlocker::KCPTerminationBlocker() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &m_previous);
}

KCPTerminationBlocker::~KCPTerminationBlocker() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void KCPRegisterTemporaryFile(const char* path) {
    if (!path || std::strlen(path) >= kMaxPath) return;
    for (Slot& slot : g_slots) {
        int expected = 0;
        if (!slot.state.compare_exchange_strong(expected, 1)) continue;
        std::strcpy(slot.path, path);
        slot.state.store(2);
        return;
    }
}

void KCPUnregisterTemporaryFile(const char* path) {
    if (!path) return;
    for (Slot& slot : g_slots) {
        int expected = 2;
        if (!slot.state.compare_exchange_strong(expected, 1)) continue;
        if (std::strcmp(slot.path, path) == 0) {
            slot.state.store(0);
            return;
        }
        slot.state.store(2);
    }
}

void KCPRemoveTemporaryFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeRegisteredFiles;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}
