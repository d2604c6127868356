#pragma once
// Lock files: "<path>.lock", created exclusively, removed on unlock.
//
// Unlike the delete-on-close files of other platforms, the lock file stays
// behind when the process dies without unlocking; it then has to be removed
// by hand.

struct KCPLockHandle;

// Creates "<path>.lock". While another holder's lock file exists and
// waitSeconds > 0, sleeps min(waitSeconds, 0.125) s, lowers waitSeconds by
// 0.125 and tries again. Null when the lock cannot be had.
KCPLockHandle* KCPLockFile(const char* path, double waitSeconds);
// Closes the handle and removes its lock file; a null handle is accepted.
void KCPUnlockFile(KCPLockHandle* handle);
