#pragma once
// KBTreeListFile: a view of a whole attribute index file (.kai): its header
// and the list of its indexes, one per field.
//
// The file is a heap of fixed-layout records linked by absolute offsets and
// only grown at its end: an 8-byte header (end offset, first index entry),
// then index entries, value-tree nodes, key records and record-number trees
// (btree_file.h, id_btree_file.h). The view does not own the file and keeps
// nothing of it in memory.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kcp/kobject.h"

class KBTreeListFile : public KObject {
public:
    explicit KBTreeListFile(FILE* file);
    ~KBTreeListFile() override = default;

    // Writes the header of an empty index file (end offset 8, no entry) at
    // the start of the file; 1 or 0.
    static int initialize(FILE* file);

    FILE* getFile() const { return m_file; }
    // Where the next record will be written; 0 when the header cannot be read.
    std::int32_t getEndOffset() const;
    // The offset of the entry of the field whose name equals the text
    // exactly (byte for byte, case-sensitive), 0 when there is none.
    std::int32_t findIndex(const char* fieldName) const;
    // Appends an entry for the field, linked at the end of the list, and
    // answers its offset; 0 when the field already has one or the file
    // cannot be written.
    std::int32_t addIndex(const char* fieldName);
    // The offsets of the index entries in list order (the entry that
    // records the indexed table is not one). A list that points outside the
    // file or back into itself ends there.
    std::vector<std::int32_t> getIndexOffsets() const;
    // The entry that records what table the indexes were built from
    // (indexed_table.h); 0 when the file has none.
    std::int32_t findTableEntry() const;

    // A search that meets damage on its way through the file says so here,
    // so that whoever asked can tell a damaged index from one that found
    // nothing.
    void markDamaged() const { m_damaged = true; }
    bool isDamaged() const { return m_damaged; }

private:
    // Every entry of the list, the table's included.
    std::vector<std::int32_t> getEntryOffsets() const;
    bool isTableEntry(std::int32_t offset) const;

    FILE* m_file;
    mutable bool m_damaged = false;
};
