#pragma once
// Temporary files of writers that build a file under a temporary name and
// rename it into place when complete. While such a file exists its writer
// registers it here, so that a program ended by SIGINT or SIGTERM removes
// it on its way out instead of leaving it behind. A writer removes its own
// files on failure as before; this only covers the interruption.

#include <signal.h>

// Holds back SIGINT, SIGTERM and SIGHUP for its lifetime: a writer creates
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

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove every
// registered file and then end the program as the signal would have. For
// programs (the command-line companion); the engine installs nothing itself.
void KCPRemoveTemporaryFilesOnSignals();
