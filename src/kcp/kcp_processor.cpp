/*
 * Answers false on every architecture other than x86-64.
 */
#include "kcp/kcp_processor.h"

bool KCPProcessorHasAvx2() {
#if defined(__x86_64__)
    static const bool found = __builtin_cpu_supports("avx2");
    return found;
#else
    return false;
#endif
}
