// KCPDebug: the debug trace.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "kcp/kcp_conv.h"
#include "kcp/kcp_conv_p.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_error_p.h"
#include "kcp/kcp_tls.h"

namespace {

// The calling thread's reading of "KCP_DEBUG", kept until the option changes
// so that an unset option costs one comparison per call.
struct TraceFilter {
    std::uint64_t generation = 0;
    bool enabled = false;
    bool everyCategory = false;
    std::string categories;
};

void releaseTraceFilter(void* value) {
    delete static_cast<TraceFilter*>(value);
}

TraceFilter* refreshTraceFilter(TraceFilter* filter) {
    if (!filter) {
        filter = new (std::nothrow) TraceFilter;
        if (!filter) return nullptr;
        KCPSetTLSWithFreeFunc(KCP_TLS_TRACE_FILTER, filter, releaseTraceFilter);
    }
    // Read the generation first: a change made while reading the option
    // leaves the cache stale rather than wrongly current.
    filter->generation = KCPDebugOptionGeneration();
    const char* value = KCPGetConfigOption("KCP_DEBUG", nullptr);
    filter->enabled = value != nullptr;
    filter->everyCategory = value && (value[0] == '\0' || strcasecmp(value, "ON") == 0);
    filter->categories = value ? value : "";
    return filter;
}

// True when the category occurs inside the option's value, ignoring case.
bool categoryListed(const std::string& categories, const char* category) {
    size_t length = strlen(category);
    if (length > categories.size()) return false;
    for (size_t start = 0; start + length <= categories.size(); ++start) {
        if (strncasecmp(categories.c_str() + start, category, length) == 0) return true;
    }
    return false;
}

bool traceWanted(const char* category) {
    auto* filter = static_cast<TraceFilter*>(KCPGetTLS(KCP_TLS_TRACE_FILTER));
    if (!filter || filter->generation != KCPDebugOptionGeneration()) {
        filter = refreshTraceFilter(filter);
        if (!filter) return false;
    }
    if (!filter->enabled) return false;
    return filter->everyCategory || categoryListed(filter->categories, category);
}

// Appends with snprintf semantics but never past the buffer; answers the new
// length of the text in the buffer.
size_t appendFormatted(char* line, size_t used, const char* format, const char* text) {
    if (used + 1 >= KCP_TRACE_LINE_CAPACITY) return used;
    int written = snprintf(line + used, KCP_TRACE_LINE_CAPACITY - used, format, text);
    if (written < 0) return used;
    return std::min(used + static_cast<size_t>(written), size_t{KCP_TRACE_LINE_CAPACITY - 1});
}

size_t appendTimestamp(char* line, size_t used) {
    time_t now = time(nullptr);
    char stamp[64];
    if (!ctime_r(&now, stamp)) return used;
    stamp[strcspn(stamp, "\n")] = '\0';
    return appendFormatted(line, used, "%s: ", stamp);
}

}  // namespace

bool KCPDebugWanted(const char* category) {
    return traceWanted(category ? category : "");
}

void KCPDebug(const char* category, const char* format, ...) {
    if (!category) category = "";
    if (!traceWanted(category)) return;

    char line[KCP_TRACE_LINE_CAPACITY];
    size_t used = 0;
    line[0] = '\0';
    if (KCPGetConfigOption("KCP_TIMESTAMP", nullptr)) used = appendTimestamp(line, used);
    used = appendFormatted(line, used, "%s: ", category);
    if (used + 1 < KCP_TRACE_LINE_CAPACITY) {
        va_list args;
        va_start(args, format);
        vsnprintf(line + used, KCP_TRACE_LINE_CAPACITY - used, format ? format : "", args);
        va_end(args);
    }
    KCPDispatchError(KCE_Debug, 0, line);
}
