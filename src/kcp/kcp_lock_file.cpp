/*
 * Makes the existence of one file the lock: O_EXCL creates it or fails in a single step, so two
 * processes cannot both succeed.
 */
#include "kcp/kcp_lock_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "kcp/kcp_thread.h"

struct KCPLockHandle {
    int descriptor;
    std::string lockPath;
};

namespace {

constexpr double kRetryInterval = 0.125;

}  // namespace

KCPLockHandle* KCPLockFile(const char* path, double waitSeconds) {
    if (!path) return nullptr;
    std::string lockPath = std::string(path) + ".lock";
    for (;;) {
        int descriptor = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            auto* handle = new (std::nothrow) KCPLockHandle{descriptor, lockPath};
            if (!handle) {
                // Without a handle nobody could unlock later, so the file just created goes away
                // again.
                close(descriptor);
                unlink(lockPath.c_str());
            }
            return handle;
        }
        // Only another holder's lock is worth waiting for.
        if (errno != EEXIST || waitSeconds <= 0) return nullptr;
        KCPSleep(std::min(waitSeconds, kRetryInterval));
        // With waitSeconds 0.3 the sleeps last 0.125, 0.125 and 0.05 s, so creation is tried four
        // times before null comes back.
        waitSeconds -= kRetryInterval;
    }
}

void KCPUnlockFile(KCPLockHandle* handle) {
    if (!handle) return;
    close(handle->descriptor);
    unlink(handle->lockPath.c_str());
    delete handle;
}
