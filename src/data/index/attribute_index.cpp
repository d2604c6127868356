/*
 * Adds an index to a .kai file by working on a complete temporary file and swapping it in at the
 * end. buildAttributeIndex first rules out a field that is already indexed, then buildCopy copies
 * or creates the file, links a new entry through KBTreeListFile and feeds it record by record
 * through insertValues. Only a finished, flushed file is renamed over the path, after which the
 * caller's handle is reopened on it. The remaining functions open, query, list or drop the file
 * that handle stands for.
 */
#include "data/index/attribute_index.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/index/btree_file.h"
#include "data/index/btree_list_file.h"
#include "data/index/kai_io_p.h"
#include "data/shapefile/dbf_row.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_file.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"

namespace {

// A copy of the whole file, or false when it cannot be read or its header
// does not end where the file does (records would be written over others).
bool copyIndexFile(FILE* from, FILE* to) {
    const std::int64_t length = KCPFileLength(from);
    // New records are appended at the end offset kept in the header's first integer, so that
    // number has to equal the real length.
    if (length < kai_format::kHeaderSize || kai_io::readInt(from, 0) != length) return false;
    if (KCPFSeek(from, 0, SEEK_SET) != 0 || KCPFSeek(to, 0, SEEK_SET) != 0) return false;
    std::vector<char> buffer(64 * 1024);
    for (std::int64_t left = length; left > 0;) {
        // The last chunk is whatever remains: 150000 bytes go as 65536, 65536 and 18928.
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::int64_t>(left, buffer.size()));
        if (KCPFRead(buffer.data(), 1, chunk, from) != chunk) return false;
        if (std::fwrite(buffer.data(), 1, chunk, to) != chunk) return false;
        left -= static_cast<std::int64_t>(chunk);
    }
    // Flushed here so that a write error still held in the stdio buffer makes the copy fail.
    return std::fflush(to) == 0;
}

// New index files get the permissions a plain fopen would give them; a
// rebuilt one keeps its own.
void setFileMode(int descriptor, const std::string& path) {
    struct stat existing;
    mode_t mode;
    // mkstemp creates the file readable by its owner alone, so the mode has to be set in either
    // case.
    if (stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so the second call puts the old one back. With
        // a mask of 022 a new file gets 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(descriptor, mode);
}

// Stopped is kept apart from Failed because a build ended by the progress function must not report
// an error.
enum class BuildOutcome { Built, Failed, Stopped };

BuildOutcome insertValues(FILE* file, std::int32_t entry, int recordCount,
                          const KIndexValueReader& readValue, const KIndexProgress& progress) {
    KBTreeFile index(file, entry);
    for (int record = 0; record < recordCount; ++record) {
        // The reader hands over ownership, so the KRef holds the value for just this one round. A
        // null value adds nothing to the tree but still counts as progress.
        KRef<KData> value(readValue(record));
        if (value && !index.insert(value.get(), record)) return BuildOutcome::Failed;
        if (progress && !progress(record + 1, recordCount)) return BuildOutcome::Stopped;
    }
    return BuildOutcome::Built;
}

// Builds the new file under a temporary name; answers that name, or an
// empty text when the build failed or was stopped (the temporary file is
// gone then, and stopped tells which).
std::string buildCopy(FILE* current, const std::string& path, const char* fieldName,
                      int recordCount, const KIndexValueReader& readValue,
                      const KIndexProgress& progress, const std::optional<KIndexedTable>& table,
                      bool& stopped) {
    // mkstemp replaces the six X in place, so temporary holds the real name afterwards. Being in
    // the same folder, the file can later be renamed over path without crossing file systems.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        KCPError(KCE_Failure, KCPE_AppDefined, "cannot write %s: %s", path.c_str(),
                 std::strerror(errno));
        return {};
    }
    setFileMode(descriptor, path);
    FILE* file = fdopen(descriptor, "w+b");
    if (!file) {
        close(descriptor);
        unlink(temporary.c_str());
        return {};
    }
    // An existing file is copied whole with its other indexes, and table is not used then. A new
    // one gets its header first, since later records are appended by the end offset in it.
    bool built = current ? copyIndexFile(current, file)
                         : KBTreeListFile::initialize(file) == 1 &&
                               (!table || KWriteIndexedTable(file, *table));
    if (built) {
        // addIndex answers 0 when the entry cannot be added, and no value is read in that case.
        const std::int32_t entry = KBTreeListFile(file).addIndex(fieldName);
        const BuildOutcome outcome =
            entry != 0 ? insertValues(file, entry, recordCount, readValue, progress)
                       : BuildOutcome::Failed;
        stopped = outcome == BuildOutcome::Stopped;
        built = outcome == BuildOutcome::Built;
    }
    // The data leaves the stdio buffer and then reaches the disk before the caller renames the
    // file, so the name never moves to contents still waiting to be written.
    built = built && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // fclose stands first so that the stream is closed even when the build has already failed.
    built = std::fclose(file) == 0 && built;
    if (!built) {
        unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

}  // namespace

KIndexValueReader tableValueReader(DBFInfo* table, int field) {
    // The reader keeps the bare table pointer, so the table must stay open for as long as the
    // reader is used.
    return [table, field](int record) { return DBFReadValue(table, field, record); };
}

KIndexFile openAttributeIndexFile(const std::string& path) {
    // Read only: a build writes a new file and puts it in place.
    return KIndexFile(KCPOpenBinaryFile(path));
}

KIndexFile openDataSetIndexFile(const std::string& base, std::string& indexPath) {
    KIndexFile file;
    for (const char* extension : {".kai", ".KAI"}) {
        indexPath = base + extension;
        file = openAttributeIndexFile(indexPath);
        // Leaving at the first hit keeps indexPath on the file that opened.
        if (file) break;
    }
    return file;
}

int hasAttributeIndex(FILE* indexFile, const char* fieldName) {
    return indexFile && KBTreeListFile(indexFile).findIndex(fieldName) != 0 ? 1 : 0;
}

std::vector<std::string> listAttributeIndexes(FILE* indexFile) {
    std::vector<std::string> names;
    if (!indexFile) return names;
    for (std::int32_t entry : KBTreeListFile(indexFile).getIndexOffsets()) {
        // An entry whose name cannot be read is left out, so the list can be shorter than the
        // number of entries.
        const std::optional<std::string> name = KBTreeFile(indexFile, entry).getName();
        if (name) names.push_back(*name);
    }
    return names;
}

int buildAttributeIndex(KIndexFile& indexFile, const std::string& path, const char* fieldName,
                        int recordCount, const KIndexValueReader& readValue,
                        const KIndexProgress& progress, const std::optional<KIndexedTable>& table) {
    // With no open file hasAttributeIndex answers 0, so the build goes on and starts a new file.
    if (!fieldName || !readValue || hasAttributeIndex(indexFile.get(), fieldName)) return 0;
    bool stopped = false;
    const std::string built = buildCopy(indexFile.get(), path, fieldName, recordCount, readValue,
                                        progress, table, stopped);
    // Tested before the empty name, because a stopped build also answers an empty text but has to
    // end without an error.
    if (stopped) return 0;
    if (built.empty() || std::rename(built.c_str(), path.c_str()) != 0) {
        // buildCopy removes its own file when it fails, so one is left to delete only when the
        // rename failed.
        if (!built.empty()) unlink(built.c_str());
        KCPError(KCE_Failure, KCPE_AppDefined, "Cannot build the attribute index of %s in %s.",
                 fieldName, path.c_str());
        return 0;
    }
    // The old handle still refers to the replaced file, which has no name any more. The assignment
    // closes it and moves the caller to the new one.
    indexFile = openAttributeIndexFile(path);
    return indexFile ? 1 : 0;
}

void dropAttributeIndexes(KIndexFile& indexFile, const std::string& path) {
    if (!indexFile) return;
    // Closed before the unlink, so the caller is left with an empty handle whether or not the file
    // can be deleted.
    indexFile.reset();
    unlink(path.c_str());
}
