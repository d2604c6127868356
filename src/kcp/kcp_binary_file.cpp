/*
 * Opens regular files as binary stdio streams and reads or writes blocks at absolute offsets. The
 * file type is checked by name before the open and again on the descriptor, so pipes and devices
 * are turned away. Failures come back as null, -1 or false, some with a KCPError message as well.
 */
#include "kcp/kcp_binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kcp/kcp_error.h"
#include "kcp/kcp_file.h"
#include "kcp/kcp_path.h"

namespace {

void reportNotRegular(const std::string& path) {
    KCPError(KCE_Warning, KCPE_AppDefined, "%s: not a regular file", path.c_str());
}

// The descriptor, opened without blocking (a pipe with no writer would
// block the open itself), checked to be a regular file and then set back
// to blocking reads. -1 when any step fails.
int openRegular(const std::string& path, KCPFileAccess access) {
    const int mode = access == KCPFileAccess::ReadWrite ? O_RDWR : O_RDONLY;
    const int descriptor = ::open(path.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing file stays silent, as does any failed read-only open; only a refused write
        // access is reported.
        if (access == KCPFileAccess::ReadWrite && errno != ENOENT) {
            KCPError(KCE_Failure, KCPE_AppDefined, "cannot write %s: %s", path.c_str(),
                     std::strerror(errno));
        }
        return -1;
    }
    // The name may have been replaced between the first check and the open.
    struct stat status {};
    // The current flags are fetched so that clearing O_NONBLOCK leaves the others as they were.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        if (!S_ISREG(status.st_mode)) reportNotRegular(path);
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

}  // namespace

FILE* KCPOpenBinaryFile(const std::string& path, KCPFileAccess access) {
    // Checked before opening: opening some devices has effects of its own.
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return nullptr;
    if (!S_ISREG(status.st_mode)) {
        reportNotRegular(path);
        return nullptr;
    }
    const int descriptor = openRegular(path, access);
    if (descriptor < 0) return nullptr;
    // Neither mode creates or truncates the file. On success the stream owns the descriptor and
    // fclose closes it; on failure it must be closed here.
    FILE* file = ::fdopen(descriptor, access == KCPFileAccess::ReadWrite ? "r+b" : "rb");
    if (!file) ::close(descriptor);
    return file;
}

// Base "roads" with extension "Shp" tries roads.shp, then roads.SHP; the mixed spelling itself is
// not tried.
FILE* KCPOpenEitherCase(const std::string& base, std::string_view extension, KCPFileAccess access) {
    if (FILE* file = KCPOpenBinaryFile(base + "." + KCPLowerAscii(extension), access)) return file;
    return KCPOpenBinaryFile(base + "." + KCPUpperAscii(extension), access);
}

// Probes the path afresh instead of relying on an errno left by an earlier attempt. If the open
// now succeeds there is no system error to quote, hence the bare text.
std::string KCPOpenFailureReason(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return "not a regular file";
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return "cannot be opened";
    }
    return std::string("cannot be opened: ") + std::strerror(errno);
}

bool KCPIsRegularFile(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return false;
    if (S_ISREG(status.st_mode)) return true;
    reportNotRegular(path);
    return false;
}

// Asks the descriptor, so bytes still waiting in the stream's write buffer are not counted.
std::int64_t KCPFileLength(FILE* file) {
    struct stat status;
    if (!file || ::fstat(fileno(file), &status) != 0) return -1;
    return status.st_size;
}

bool KCPReadAt(FILE* file, std::int64_t offset, void* data, std::size_t size) {
    if (!file || offset < 0 || KCPFSeek(file, offset, SEEK_SET) != 0) return false;
    // Reading the block as one item makes a short read fail as a whole, though data may be partly
    // overwritten. Size 0 is handled apart because fread would return 0 for it.
    return size == 0 || KCPFRead(data, size, 1, file) == 1;
}

bool KCPWriteAt(FILE* file, std::int64_t offset, const void* data, std::size_t size) {
    // C requires a positioning call between a read and a write on one stream, so the seek matters
    // even when the offset is already current.
    if (!file || offset < 0 || KCPFSeek(file, offset, SEEK_SET) != 0) return false;
    return size == 0 || std::fwrite(data, size, 1, file) == 1;
}
