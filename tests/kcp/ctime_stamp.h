#pragma once
// Checks for the trace's time stamps, which use ctime's layout, e.g.
// "Thu Mar  7 10:15:02 2024" (24 characters).

#include <time.h>

#include <string>

// True when text is a ctime stamp followed by exactly rest.
inline bool isCtimeStampThen(const std::string& text, const std::string& rest) {
    constexpr std::size_t kStampLength = 24;
    if (text.size() != kStampLength + rest.size() || text.compare(kStampLength, rest.size(), rest))
        return false;
    const std::string stamp = text.substr(0, kStampLength);
    tm parsed{};
    const char* end = strptime(stamp.c_str(), "%a %b %e %H:%M:%S %Y", &parsed);
    return end == stamp.c_str() + kStampLength;
}
