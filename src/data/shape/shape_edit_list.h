#pragma once
// KEditList: a list of fixed-size entries of little-endian ints kept in an
// anonymous temporary file, with one entry loaded at a time. The lists of an
// edit session (FIDs, operations, edits and those of each open operation)
// are all of this kind, so that an edit history of any length costs almost
// no memory.
//
// Entries are numbered from a first number (0 or 1); "none loaded" is the
// number before it. Loading an entry that does not exist fails and leaves
// the loaded fields as they were.

#include <cstdio>
#include <memory>
#include <vector>

class KEditList {
public:
    // An empty list with its own temporary file; isOpen() tells whether the
    // file could be made.
    KEditList(int intsPerEntry, int firstNumber);

    bool isOpen() const { return m_file != nullptr; }
    int count() const { return m_count; }
    // The number of the loaded entry; firstNumber - 1 when none is.
    int loadedNumber() const { return m_loaded; }

    // Forgets every entry: count 0, none loaded. The file is kept.
    void clear();
    // Keeps the first count entries.
    void cut(int count);

    // Makes the entry the loaded one, reading it unless it already is.
    bool load(int number);
    // Writes the loaded entry back and flushes the file.
    bool writeBack();
    // Appends an entry and makes it the loaded one; its number, or
    // firstNumber - 1 when it cannot be written.
    int append(const std::vector<int>& entry);
    // Appends count entries of zeros in one write; false when they cannot
    // be written (the list is then as before).
    bool appendZeros(int count);

    // The loaded entry's fields.
    int get(int field) const { return m_entry[field]; }
    void set(int field, int value) { m_entry[field] = value; }

private:
    struct FileCloser {
        void operator()(FILE* file) const { std::fclose(file); }
    };

    bool writeEntry(int number, const std::vector<int>& entry);
    long offsetOf(int number) const;

    std::unique_ptr<FILE, FileCloser> m_file;
    int m_ints;
    int m_first;
    int m_count = 0;
    int m_loaded;
    std::vector<int> m_entry;
    // The bytes of one entry, as the file holds them.
    std::vector<unsigned char> m_bytes;
};

// Fields of the entries of each list of an edit session.
namespace edit_fields {
// FID list: one entry per FID, from 0.
enum { kEditNo, kDelFlag, kFidInts };
// Operation list: one entry per completed operation, from 1.
enum { kFirstEditNo, kEditCount, kOperInts };
// Edit list: one entry per committed change, from 1.
enum { kOperNo, kEditType, kFid, kGeoNo, kRecNo, kPreNo, kNextNo, kEditInts };
// An open operation's edit list, from 1.
enum { kOpEditType, kOpFid, kOpGeoNo, kOpRecNo, kOpEditInts };
// An open operation's list of inserted features (from 0): the number of
// each one's entry in the operation's edit list.
enum { kNewEntryNo, kNewFidInts };
// An open operation's list of changed existing features, from 0.
enum { kOldFid, kOldEntryNo, kOldFidInts };
}  // namespace edit_fields

// Edit types.
enum { kEditInsert = 0, kEditModify = 1, kEditDelete = 2 };
