#pragma once
// The file set a save of an edit session writes: copies of a shapefile's
// .shp, .shx and .dbf beside the originals, compacted there, and put in
// the originals' place only when all three are complete. Until then the
// originals are not touched; a failure at any step leaves them as they
// were and removes every file the save made.

#include <array>
#include <string>
#include <vector>

class KEditFileSet {
public:
    // The originals of the shapefile whose path is base without extension
    // (each file as the readers find it: lower-case extension first).
    explicit KEditFileSet(const std::string& base);
    // Removes the copies and backups still on disk.
    ~KEditFileSet();
    KEditFileSet(const KEditFileSet&) = delete;
    KEditFileSet& operator=(const KEditFileSet&) = delete;

    // Copies the three originals beside them; false when one is missing or
    // a copy cannot be written whole.
    bool makeCopies();
    // The copies' path without extension, for SHPOpen and DBFOpen.
    const std::string& getCopyBase() const { return m_copyBase; }
    // Renames the complete copies over the originals. Each original is
    // first kept under a second name (a hard link), so that when a rename
    // fails the ones already replaced get their original back. False when
    // the originals are (again) as they were.
    bool replaceOriginals();
    // Puts the originals of a set whose copies replaced them back in place
    // (when a later set of the same save could not be replaced).
    void restoreReplaced();

    // Replaces the originals of every set, or of none: when one set cannot
    // be replaced, the sets replaced before it get their originals back.
    static bool replaceAll(const std::vector<KEditFileSet*>& sets);

private:
    enum { kShp, kShx, kDbf, kFileCount };

    void removeCopies();
    void removeBackups(int count);
    void restoreOriginals(int count);

    std::array<std::string, kFileCount> m_originals;
    std::array<std::string, kFileCount> m_copies;
    std::array<std::string, kFileCount> m_backups;
    std::string m_copyBase;
    int m_backupCount = 0;
    bool m_replaced = false;
};
