#pragma once
// Temporary files of writers that build a file under a temporary name and
// rename it into place when complete. While such a file exists its writer
// registers it here, so that a program ended by a signal it can catch
// (SIGINT, SIGTERM, SIGXFSZ from a file-size limit, ...) removes it on its
// way out instead of leaving it behind. A writer removes its own files on
// failure as before; this only covers the interruption. What no handler
// sees (SIGKILL, a crash, a power cut) is cleared by the next writer of the
// same target: temporary names carry their process's id.

#include <signal.h>

#include <string>

// Holds back the signals whose handlers remove the files for its lifetime: a writer creates
// its temporary file and registers it under one, so that no interruption
// falls between the two.
class KCPTerminationBlocker {
public:
    KCPTerminationBlocker();
    ~KCPTerminationBlocker();
    KCPTerminationBlocker(const KCPTerminationBlocker&) = delete;
    KCPTerminationBlocker& operator=(const KCPTerminationBlocker&) = delete;

private:
    sigset_t m_previous;
};

// Records the path (copied; paths of 4096 bytes and more, or more than 64
// files at once, are not recorded).
void KCPRegisterTemporaryFile(const char* path);
// Forgets the path: the file has been renamed into place or removed.
void KCPUnregisterTemporaryFile(const char* path);

// Installs handlers for every signal that ends a program and can be caught
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
// SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGABRT) that remove every
// registered file and then end the program as the signal would have. Faults
// (SIGSEGV and its kin) are left to their own handlers. For programs (the
// command-line companion); the engine installs nothing itself.
void KCPRemoveTemporaryFilesOnSignals();

// Creates a new file beside target, named "TARGET.PID-XXXXXX" (this
// process's id, then mkstemp's letters) with the permissions of any new
// file, and registers it; signals are held back meanwhile. First removes the
// stale ones of that target (KCPRemoveStaleTemporaryFiles). The descriptor,
// or -1 with errno set and name unchanged.
int KCPCreateTemporaryBeside(const std::string& target, std::string& name);

// Removes the files "TARGET.PID-XXXXXX" beside target whose process no
// longer runs: left by a writer that was killed outright.
void KCPRemoveStaleTemporaryFiles(const std::string& target);
