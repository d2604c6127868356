#pragma once
// Lets the trace keep its reading of "KCP_DEBUG" until the option changes.

#include <atomic>
#include <cstdint>

// Counts the changes of "KCP_DEBUG" made through the option setters (and
// KCPFreeConfig); starts at 1 so a fresh cache (generation 0) is stale.
extern std::atomic<std::uint64_t> g_kcpDebugGeneration;

inline std::uint64_t KCPDebugOptionGeneration() {
    return g_kcpDebugGeneration.load(std::memory_order_acquire);
}
