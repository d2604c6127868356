#pragma once
// Per-thread storage: every thread gets, on first use, a table of 32 value
// slots, each with an optional release function. Replacing a slot's value or
// cleaning up the table (which happens by itself when the thread ends) calls
// the release function on the old value.

// Slots with a fixed use.
enum {
    KCP_TLS_ERROR_CONTEXT = 5,
    KCP_TLS_CONFIG_OPTIONS = 14,
    // The trace's cached reading of "KCP_DEBUG" for this thread.
    KCP_TLS_TRACE_FILTER = 15,
    KCP_TLS_SLOT_COUNT = 32
};

typedef void (*KCPTLSFreeFunc)(void* value);

// The value in the slot, or null (also for a slot number out of range).
void* KCPGetTLS(int slot);
// Stores the value; when freeOnExit is set the standard free() releases it.
void KCPSetTLS(int slot, void* value, int freeOnExit);
void KCPSetTLSWithFreeFunc(int slot, void* value, KCPTLSFreeFunc releaseFunc);
// Releases every slot of the calling thread and empties the table.
void KCPCleanupTLS();
