/*
 * Keeps options as name/value string lists: one per thread in thread-local storage, read without a
 * lock, and one for the process behind g_configMutex. The setters store back the list pointer that
 * KSLSetNameValue returns and then raise the generation counter if "KCP_DEBUG" was named, which
 * makes cached readings of it stale.
 */
#include "kcp/kcp_conv.h"

#include <strings.h>

#include <cstdlib>

#include "kcp/kcp_conv_p.h"
#include "kcp/kcp_mutex.h"
#include "kcp/kcp_string_list.h"
#include "kcp/kcp_tls.h"

std::atomic<std::uint64_t> g_kcpDebugGeneration{1};

namespace {

KCPMutex* g_configMutex = nullptr;
char** g_options = nullptr;

void releaseOptionList(void* value) {
    KSLDestroy(static_cast<char**>(value));
}

char** threadOptions() {
    return static_cast<char**>(KCPGetTLS(KCP_TLS_CONFIG_OPTIONS));
}

// Called after the list has changed, so a thread that sees the new count also finds the new value.
void noteChange(const char* name) {
    if (name && strcasecmp(name, "KCP_DEBUG") == 0) g_kcpDebugGeneration.fetch_add(1);
}

}  // namespace

const char* KCPGetConfigOption(const char* name, const char* defaultValue) {
    if (!name) return defaultValue;
    const char* value = KSLFetchNameValue(threadOptions(), name);
    if (!value) {
        KCP_MUTEX_HOLDER(&g_configMutex);
        value = KSLFetchNameValue(g_options, name);
    }
    if (!value) value = getenv(name);
    return value ? value : defaultValue;
}

bool KCPConfigOptionIsOff(const char* name) {
    // The default "YES" matches no entry below, so an unset option counts as on and strcasecmp
    // never gets a null value.
    const char* value = KCPGetConfigOption(name, "YES");
    for (const char* off : {"NO", "OFF", "FALSE", "0"}) {
        if (strcasecmp(value, off) == 0) return true;
    }
    return false;
}

void KCPSetConfigOption(const char* name, const char* value) {
    {
        KCP_MUTEX_HOLDER(&g_configMutex);
        g_options = KSLSetNameValue(g_options, name, value);
    }
    noteChange(name);
}

void KCPSetThreadLocalConfigOption(const char* name, const char* value) {
    char** list = KSLSetNameValue(threadOptions(), name, value);
    KCPSetTLSWithFreeFunc(KCP_TLS_CONFIG_OPTIONS, list, releaseOptionList);
    noteChange(name);
}

void KCPFreeConfig() {
    {
        KCP_MUTEX_HOLDER(&g_configMutex);
        KSLDestroy(g_options);
        g_options = nullptr;
        KCPSetTLSWithFreeFunc(KCP_TLS_CONFIG_OPTIONS, nullptr, nullptr);
    }
    // The inner block has ended, so the mutex is no longer held when it is destroyed.
    KCPDestroyMutex(g_configMutex);
    g_configMutex = nullptr;
    g_kcpDebugGeneration.fetch_add(1);
}
