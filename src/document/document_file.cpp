#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "document/document_file_p.h"
#include "kcp/kcp_temporary_files.h"

namespace kdoc {

namespace {

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor() {
        if (m_descriptor >= 0) ::close(m_descriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_descriptor; }
    // Closes now; false when closing reports an error (data not written).
    bool close() {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

bool writeAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// A new file beside the target, created under a name nobody uses, with the
// permissions a plain new file gets under the process's umask; its name goes
// to temporary.
int createBeside(const char* path, std::string& temporary) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = std::string(path) + ".saving-" + std::to_string(::getpid()) + "-" +
                    std::to_string(attempt);
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

// The new file, registered for removal should the program be interrupted,
// with no interruption possible between its creation and its registration.
int createRegisteredBeside(const char* path, std::string& temporary) {
    const KCPTerminationBlocker blocker;
    const int descriptor = createBeside(path, temporary);
    if (descriptor >= 0) KCPRegisterTemporaryFile(temporary.c_str());
    return descriptor;
}

// A replaced file keeps its permissions.
bool keepPermissions(const char* path, int descriptor) {
    struct stat status;
    if (::stat(path, &status) != 0) return true;
    return ::fchmod(descriptor, status.st_mode & 07777) == 0;
}

}  // namespace

bool replaceFile(const char* path, const std::string& text) {
    // Renaming over a device, a FIFO or a folder would destroy it.
    struct stat target;
    if (::stat(path, &target) == 0 && !S_ISREG(target.st_mode)) return false;
    std::string temporary;
    FileDescriptor file(createRegisteredBeside(path, temporary));
    if (file.get() < 0) return false;
    const bool complete =
        keepPermissions(path, file.get()) && writeAll(file.get(), text) && ::fsync(file.get()) == 0;
    const bool replaced = file.close() && complete && std::rename(temporary.c_str(), path) == 0;
    if (!replaced) ::unlink(temporary.c_str());
    KCPUnregisterTemporaryFile(temporary.c_str());
    return replaced;
}

}  // namespace kdoc
