/*
 * Reads a file in one go: its length is checked against the limit before memory is taken, then a
 * single fread fills the string. The owning pointer closes the file on every return path.
 */
#include "kcp/kcp_file_text.h"

#include <cstdio>
#include <memory>

#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_error.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> KCPReadWholeFile(const char* path, std::size_t maxBytes) {
    if (!path) return std::nullopt;
    const std::unique_ptr<FILE, FileCloser> file(KCPOpenBinaryFile(path));
    if (!file) return std::nullopt;
    const std::int64_t length = KCPFileLength(file.get());
    // Must come before the cast below, which would turn -1 into a huge size and report the file as
    // too large.
    if (length < 0) return std::nullopt;
    if (static_cast<std::uint64_t>(length) > maxBytes) {
        KCPError(KCE_Warning, KCPE_AppDefined,
                 "%s: %lld bytes, more than the %zu bytes this file may have", path,
                 static_cast<long long>(length), maxBytes);
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(length), '\0');
    // The file may shrink while it is read: what it still has is kept.
    content.resize(std::fread(content.data(), 1, content.size(), file.get()));
    return content;
}
