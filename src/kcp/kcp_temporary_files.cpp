/*
 * Tracks unfinished files so that they can be removed after an interruption. A new file is created
 * and registered with the ending signals held back; its path then sits in a fixed table, which the
 * signal handler walks without locks or allocation. Files whose process could not clean up are
 * found by the process id in their name when the next temporary file for the same target is
 * created.
 */
#include "kcp/kcp_temporary_files.h"

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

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

// After the files are gone, the default action is restored and the signal raised again. It stays
// pending until the handler returns and then ends the program, so the parent sees the true cause.
void removeRegisteredFiles(int signal) {
    for (Slot& slot : g_slots) {
        if (slot.state.load() == 2) ::unlink(slot.path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,   SIGXFSZ,
                                  SIGVTALRM, SIGPROF, SIGABRT};

// The folder and the file name of a path ("." for a bare name).
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    // A slash at position 0 is kept as the folder: "/a.tab" splits into "/" and "a.tab".
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The process id in "NAME.PID-XXXXXX" for the name given; 0 when the entry
// is not such a name.
long temporaryOwner(const std::string& entry, const std::string& name) {
    // Nine is the shortest tail: a dot, one digit, a dash and six letters.
    if (entry.size() < name.size() + 9 || entry.compare(0, name.size(), name) != 0 ||
        entry[name.size()] != '.') {
        return 0;
    }
    const std::string rest = entry.substr(name.size() + 1);
    const std::size_t dash = rest.find('-');
    // For "a.tab.4711-Xy12Zq" and the name "a.tab", rest is "4711-Xy12Zq": the dash is at 4, and
    // 11 - 4 - 1 leaves the six letters.
    if (dash == std::string::npos || dash == 0 || rest.size() - dash - 1 != 6) return 0;
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    // The number must end exactly at the dash, so "47x1-Xy12Zq" gives 0.
    return end == rest.c_str() + dash && pid > 0 ? pid : 0;
}

}  // namespace

KCPTerminationBlocker::KCPTerminationBlocker() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : kEndingSignals) sigaddset(&blocked, signal);
    // Applies to the calling thread; a signal held back by it stays pending until the mask is
    // restored.
    pthread_sigmask(SIG_BLOCK, &blocked, &m_previous);
}

KCPTerminationBlocker::~KCPTerminationBlocker() {
    // Puts back the earlier mask instead of unblocking, so blockers can be nested and signals the
    // caller had blocked stay so.
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void KCPRegisterTemporaryFile(const char* path) {
    if (!path || std::strlen(path) >= kMaxPath) return;
    for (Slot& slot : g_slots) {
        // Set anew for each slot, because a failed exchange overwrites it with the state found.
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
        // Claimed before comparing, so that no other thread can change the path meanwhile; a slot
        // with another path is handed back below.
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
    for (const int signal : kEndingSignals) sigaction(signal, &action, nullptr);
}

void KCPRemoveStaleTemporaryFiles(const std::string& target) {
    const auto [folder, name] = splitPath(target);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const long owner = temporaryOwner(entry->d_name, name);
        if (owner == 0 || owner == ::getpid()) continue;
        // Signal 0 sends nothing and only tests for the process. Only ESRCH means it is gone;
        // EPERM, for one, means it runs under another user, and its file stays.
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat status;
        // lstat does not follow links, so a symbolic link or folder with a matching name is left
        // alone.
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(listing);
}

int KCPCreateTemporaryBeside(const std::string& target, std::string& name) {
    KCPRemoveStaleTemporaryFiles(target);
    std::string pattern = target + "." + std::to_string(::getpid()) + "-XXXXXX";
    // Lives until the function returns, so a signal held back meanwhile finds the file already
    // registered.
    const KCPTerminationBlocker blocker;
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) return -1;
    KCPRegisterTemporaryFile(pattern.c_str());
    // The mask can only be read by setting it, so it is put back at once. mkstemp creates files as
    // 0600; with a mask of 022 the file becomes 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    name = std::move(pattern);
    return descriptor;
}
