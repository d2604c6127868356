#pragma once
// The C library's time functions with 64-bit times. The broken-down time and
// the text live in per-thread buffers, valid until the thread's next call.

#include <cstdint>
#include <ctime>

std::int64_t KCPTime(std::int64_t* time);
// Null when the time cannot be broken down.
struct tm* KCPGMTime(const std::int64_t* time);
struct tm* KCPLocalTime(const std::int64_t* time);
// "Www Mmm dd hh:mm:ss yyyy\n" as ctime writes it, or null.
const char* KCPCTime(const std::int64_t* time);
