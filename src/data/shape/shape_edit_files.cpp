/*
 * Swaps saved shapefiles into place through three sets of names fixed in the constructor:
 * originals, copies and backups. makeCopies comes first, and the copies must be complete before
 * replaceOriginals, which makes all the backups before its first rename. m_backupCount and
 * m_replaced record how far that got, for the destructor and restoreReplaced to act on. Backups
 * outlive a successful replacement, because replaceAll may still have to undo it when a later set
 * fails.
 */
#include "data/shape/shape_edit_files.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "data/shapefile/shapefile_write.h"
#include "kcp/kcp_error.h"

namespace {

const char* const kExtensions[] = {"shp", "shx", "dbf"};
// Marks the save's own files beside the originals.
const char* const kCopySuffix = "~saving";
const char* const kBackupSuffix = "~previous";

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

std::string upperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Copies the file through the shapefile writers' one write path, so a
// failed write is seen like any other. A copy that cannot be made says why
// when the system told (error, else 0).
bool copyFile(const std::string& from, const std::string& to, int* error = nullptr) {
    // The output is opened only once the input is, so a missing source creates no empty target and
    // errno belongs to whichever open failed.
    FilePtr in(std::fopen(from.c_str(), "rb"));
    FILE* out = in ? std::fopen(to.c_str(), "wb") : nullptr;
    if (error) *error = out ? 0 : errno;
    if (!out) return false;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    while (ok) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n > 0) ok = shapefile_io::writeBytes(out, buffer.data(), n);
        // A short read means end of file or a read error; ferror below tells them apart. A file of
        // 150000 bytes takes reads of 65536, 65536 and 18928.
        if (n < buffer.size()) break;
    }
    ok = ok && !std::ferror(in.get());
    // Closing may write out buffered bytes and fail, so its result counts. It stands first so that
    // the file is closed even after an earlier failure.
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

}  // namespace

KEditFileSet::KEditFileSet(const std::string& base) : m_copyBase(base + kCopySuffix) {
    for (int i = 0; i < kFileCount; ++i) {
        const std::string lower = base + "." + kExtensions[i];
        const std::string upper = base + "." + upperCased(kExtensions[i]);
        // With neither spelling on disk the lower-case name is kept, and makeCopies then fails on
        // it. With only roads.SHP there, the copy is roads~saving.shp and the backup
        // roads.SHP~previous.
        m_originals[i] = exists(lower) || !exists(upper) ? lower : upper;
        m_copies[i] = m_copyBase + "." + kExtensions[i];
        m_backups[i] = m_originals[i] + kBackupSuffix;
    }
}

KEditFileSet::~KEditFileSet() {
    removeCopies();
    removeBackups(m_backupCount);
}

bool KEditFileSet::makeCopies() {
    for (int i = 0; i < kFileCount; ++i) {
        int error = 0;
        if (!copyFile(m_originals[i], m_copies[i], &error)) {
            KCPError(KCE_Failure, KCPE_AppDefined, "cannot write %s: %s", m_copies[i].c_str(),
                     error ? std::strerror(error) : "the write failed");
            return false;
        }
    }
    return true;
}

bool KEditFileSet::replaceOriginals() {
    // The member itself counts, so a failure at index 1 leaves it at 1 and the destructor removes
    // just the first backup.
    for (m_backupCount = 0; m_backupCount < kFileCount; ++m_backupCount) {
        const int i = m_backupCount;
        ::unlink(m_backups[i].c_str());
        // A folder without hard links gets a copy instead.
        if (::link(m_originals[i].c_str(), m_backups[i].c_str()) != 0 &&
            !copyFile(m_originals[i], m_backups[i])) {
            ::unlink(m_backups[i].c_str());
            KCPError(KCE_Failure, KCPE_AppDefined, "Cannot keep %s while saving",
                     m_originals[i].c_str());
            return false;
        }
    }
    for (int i = 0; i < kFileCount; ++i) {
        if (shapefile_io::writeRefused() ||
            std::rename(m_copies[i].c_str(), m_originals[i].c_str()) != 0) {
            KCPError(KCE_Failure, KCPE_AppDefined, "Cannot replace %s", m_originals[i].c_str());
            // A failure at 2 restores originals 0 and 1; original 2 still stands under its own
            // name.
            restoreOriginals(i);
            return false;
        }
    }
    m_replaced = true;
    return true;
}

void KEditFileSet::restoreReplaced() {
    if (!m_replaced) return;
    restoreOriginals(kFileCount);
    m_replaced = false;
}

bool KEditFileSet::replaceAll(const std::vector<KEditFileSet*>& sets) {
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // A failing set has already put its own files back; i then runs down over the sets before
        // it.
        if (sets[i]->replaceOriginals()) continue;
        while (i-- > 0) sets[i]->restoreReplaced();
        return false;
    }
    return true;
}

void KEditFileSet::removeCopies() {
    for (const std::string& copy : m_copies) ::unlink(copy.c_str());
}

void KEditFileSet::removeBackups(int count) {
    for (int i = 0; i < count; ++i) {
        // A name cleared by restoreOriginals marks a backup that must not be deleted.
        if (!m_backups[i].empty()) ::unlink(m_backups[i].c_str());
    }
    m_backupCount = 0;
}

// The originals replaced so far get their kept content back; their
// backups' names go with the rename.
void KEditFileSet::restoreOriginals(int count) {
    for (int i = 0; i < count; ++i) {
        if (std::rename(m_backups[i].c_str(), m_originals[i].c_str()) != 0) {
            KCPError(KCE_Failure, KCPE_AppDefined, "Cannot restore %s from %s",
                     m_originals[i].c_str(), m_backups[i].c_str());
            // The backup is then the only whole copy left: it stays.
            m_backups[i].clear();
        }
    }
}
