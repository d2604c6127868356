#pragma once
// Recursive mutexes. The engine creates most of them lazily: a null
// KCPMutex* is turned into a mutex on its first acquisition
// (KCPCreateOrAcquireMutex, KCPMutexHolder), under one process-wide creation
// lock. Timeouts are accepted for the callers' sake and not used: an
// acquisition waits until it gets the mutex.

struct KCPMutex;

// A new mutex, not yet acquired; null when it cannot be created.
KCPMutex* KCPCreateMutex();
// 1 when acquired, 0 for a null mutex.
int KCPAcquireMutex(KCPMutex* mutex, double timeoutSeconds);
void KCPReleaseMutex(KCPMutex* mutex);
// A null mutex is accepted.
void KCPDestroyMutex(KCPMutex* mutex);

// Creates the mutex in *mutex when that is null, then acquires it.
bool KCPCreateOrAcquireMutex(KCPMutex** mutex, double timeoutSeconds);

// Scope guard (file and line name the caller): acquires (creating when needed) on construction and
// releases on destruction. When the mutex cannot be had, the guarded code runs unlocked after a
// message on standard error.
class KCPMutexHolder {
public:
    KCPMutexHolder(KCPMutex** mutex, double timeoutSeconds, const char* file, int line);
    ~KCPMutexHolder();

    KCPMutexHolder(const KCPMutexHolder&) = delete;
    KCPMutexHolder& operator=(const KCPMutexHolder&) = delete;

private:
    KCPMutex* m_mutex = nullptr;
};

// The timeout every holder in the engine passes.
constexpr double KCP_MUTEX_TIMEOUT = 1000.0;
#define KCP_MUTEX_HOLDER(mutexPointer) \
    KCPMutexHolder kcpMutexHolder_(mutexPointer, KCP_MUTEX_TIMEOUT, __FILE__, __LINE__)
