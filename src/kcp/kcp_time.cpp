/*
 * Wraps the C library's time calls for 64-bit seconds, using the reentrant variants on per-thread
 * buffers. UTC and local conversion fill the same structure, so a result must be copied before the
 * other is asked for.
 */
#include "kcp/kcp_time.h"

namespace {

thread_local struct tm t_brokenDown;
thread_local char t_text[64];

}  // namespace

std::int64_t KCPTime(std::int64_t* time) {
    std::int64_t now = static_cast<std::int64_t>(::time(nullptr));
    if (time) *time = now;
    return now;
}

struct tm* KCPGMTime(const std::int64_t* time) {
    if (!time) return nullptr;
    time_t seconds = static_cast<time_t>(*time);
    return gmtime_r(&seconds, &t_brokenDown);
}

struct tm* KCPLocalTime(const std::int64_t* time) {
    if (!time) return nullptr;
    time_t seconds = static_cast<time_t>(*time);
    return localtime_r(&seconds, &t_brokenDown);
}

const char* KCPCTime(const std::int64_t* time) {
    // This too overwrites the thread's broken-down time, so a pointer from an earlier conversion
    // changes.
    struct tm* local = KCPLocalTime(time);
    // ctime's own buffer holds 26 bytes: years past 9999 do not fit it.
    if (!local || local->tm_year > 9999 - 1900 || local->tm_year < -1900) return nullptr;
    return asctime_r(local, t_text);
}
