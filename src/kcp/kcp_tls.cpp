#include "kcp/kcp_tls.h"

#include <cstdlib>

#include "kcp/kcp_error.h"

namespace {

// Trivially destructible, so it stays usable even while the thread's other
// storage is being torn down.
struct SlotTable {
    void* values[KCP_TLS_SLOT_COUNT];
    KCPTLSFreeFunc release[KCP_TLS_SLOT_COUNT];
};

thread_local SlotTable t_table;

// Its destructor runs when the thread ends (for the main thread: at exit),
// so slot values do not outlive their thread.
struct TableCleanup {
    ~TableCleanup() { KCPCleanupTLS(); }
};

void registerCleanup() {
    thread_local TableCleanup cleanup;
    (void)cleanup;
}

bool validSlot(int slot) {
    return slot >= 0 && slot < KCP_TLS_SLOT_COUNT;
}

void releaseSlot(int slot) {
    void* value = t_table.values[slot];
    KCPTLSFreeFunc release = t_table.release[slot];
    t_table.values[slot] = nullptr;
    t_table.release[slot] = nullptr;
    if (value && release) release(value);
}

}  // namespace

void* KCPGetTLS(int slot) {
    return validSlot(slot) ? t_table.values[slot] : nullptr;
}

void KCPSetTLS(int slot, void* value, int freeOnExit) {
    KCPSetTLSWithFreeFunc(slot, value, freeOnExit ? free : nullptr);
}

void KCPSetTLSWithFreeFunc(int slot, void* value, KCPTLSFreeFunc releaseFunc) {
    if (!validSlot(slot)) {
        KCPError(KCE_Failure, KCPE_AppDefined, "Per-thread slot %d does not exist.", slot);
        return;
    }
    registerCleanup();
    // Storing the value already held must not free it.
    if (t_table.values[slot] != value) releaseSlot(slot);
    t_table.values[slot] = value;
    t_table.release[slot] = releaseFunc;
}

void KCPCleanupTLS() {
    for (int slot = 0; slot < KCP_TLS_SLOT_COUNT; ++slot) releaseSlot(slot);
}
