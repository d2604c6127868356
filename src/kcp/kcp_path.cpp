/*
 * Builds and probes file paths by plain text work; the two case converters share one loop over the
 * bytes.
 */
#include "kcp/kcp_path.h"

#include <unistd.h>

namespace {

// The shift is 32 or -32: 'A' (65) becomes 'a' (97). Bytes beyond ASCII fall outside the range, so
// UTF-8 characters pass unchanged whatever the locale.
std::string convertAscii(std::string_view text, char from, char to, int shift) {
    std::string result(text);
    for (char& c : result) {
        if (c >= from && c <= to) c = static_cast<char>(c + shift);
    }
    return result;
}

}  // namespace

std::string KCPJoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // "data\" and "a.tab" give "data/a.tab"; the next line then finds its separator in place.
    if (!path.empty() && path.back() == '\\') path.back() = '/';
    if (!path.empty() && path.back() != '/') path += '/';
    return path.append(name);
}

std::string KCPFindEitherCase(const std::string& base, std::string_view extension) {
    const std::string lower = base + "." + KCPLowerAscii(extension);
    if (::access(lower.c_str(), F_OK) == 0) return lower;
    const std::string upper = base + "." + KCPUpperAscii(extension);
    if (::access(upper.c_str(), F_OK) == 0) return upper;
    return lower;
}

std::string KCPLowerAscii(std::string_view text) {
    return convertAscii(text, 'A', 'Z', 'a' - 'A');
}

std::string KCPUpperAscii(std::string_view text) {
    return convertAscii(text, 'a', 'z', 'A' - 'a');
}
