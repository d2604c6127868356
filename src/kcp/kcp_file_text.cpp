#include "kcp/kcp_file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Closes the descriptor when it goes out of scope.
class ReadDescriptor {
public:
    explicit ReadDescriptor(const char* path)
        : m_descriptor(path ? ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1) {}
    ~ReadDescriptor() {
        if (m_descriptor >= 0) ::close(m_descriptor);
    }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

}  // namespace

std::optional<std::string> KCPReadWholeFile(const char* path, std::size_t maxBytes) {
    ReadDescriptor file(path);
    if (file.get() < 0) return std::nullopt;
    struct stat status;
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > maxBytes) {
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t count = ::read(file.get(), content.data() + done, content.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        // The file shrank while being read: keep what it has.
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    content.resize(done);
    return content;
}
