/*
 * Wraps a recursive mutex behind a pointer that may start out null: the first acquisition through
 * KCPCreateOrAcquireMutex or a holder fills it in, and later ones find it set.
 */
#include "kcp/kcp_mutex.h"

#include <cstdio>
#include <mutex>
#include <new>

struct KCPMutex {
    std::recursive_mutex lock;
};

namespace {

// Guards the lazy creation of mutexes; itself needs no creation.
std::mutex g_creationLock;

}  // namespace

KCPMutex* KCPCreateMutex() {
    return new (std::nothrow) KCPMutex;
}

int KCPAcquireMutex(KCPMutex* mutex, double) {
    if (!mutex) return 0;
    mutex->lock.lock();
    return 1;
}

void KCPReleaseMutex(KCPMutex* mutex) {
    if (mutex) mutex->lock.unlock();
}

void KCPDestroyMutex(KCPMutex* mutex) {
    delete mutex;
}

bool KCPCreateOrAcquireMutex(KCPMutex** mutex, double timeoutSeconds) {
    if (!mutex) return false;
    {
        std::lock_guard<std::mutex> creating(g_creationLock);
        // Tested and set under the creation lock, so two threads meeting the same null pointer end
        // up with one mutex.
        if (!*mutex) *mutex = KCPCreateMutex();
    }
    // The creation lock is already released here, so waiting for a busy mutex does not hold up
    // other acquisitions.
    return KCPAcquireMutex(*mutex, timeoutSeconds) == 1;
}

KCPMutexHolder::KCPMutexHolder(KCPMutex** mutex, double timeoutSeconds, const char*, int) {
    if (KCPCreateOrAcquireMutex(mutex, timeoutSeconds)) {
        m_mutex = *mutex;
    } else {
        fprintf(stderr, "KCPMutexHolder: Failed to acquire mutex!\n");
    }
}

KCPMutexHolder::~KCPMutexHolder() {
    KCPReleaseMutex(m_mutex);
}
