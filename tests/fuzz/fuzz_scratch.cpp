/*
 * Gives the fuzz runs one folder per process for their inputs and writes those inputs. The first
 * request for the path creates the folder; later ones return the same string, valid until statics
 * are destroyed.
 */
#include "fuzz_scratch.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

std::string makeScratchFolder() {
    const char* parent = std::getenv("TMPDIR");
    std::string pattern = parent ? parent : "/tmp";
    pattern.append("/corvane_fuzz_XXXXXX");
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) {
        // A directory can exist and still refuse writes, so creating a file is tried before the
        // folder is chosen.
        if (FILE* probe = std::fopen("/dev/shm/.corvane_fuzz_probe", "wb")) {
            std::fclose(probe);
            std::remove("/dev/shm/.corvane_fuzz_probe");
            pattern = "/dev/shm/corvane_fuzz_XXXXXX";
        }
    }
    // mkdtemp replaces the six X characters in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Owns the folder: a function-local static, so the folder is removed when
// the statics are destroyed at exit, after its last use.
class ScratchFolder {
public:
    ScratchFolder() : m_path(makeScratchFolder()) {}
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    // A copy's destructor would delete the folder while the original still names it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

const std::string& fuzzScratchFolder() {
    static const ScratchFolder folder;
    return folder.path();
}

void fuzzWriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // Mode wb empties an existing file, so a shorter input keeps no tail of the one before.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    if (size > 0) std::fwrite(data, size, 1, file);
    std::fclose(file);
}
