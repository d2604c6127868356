/*
 * Keeps the linked list of entries that starts in the file's header. getEntryOffsets walks the
 * links and everything else builds on it: getIndexOffsets and findTableEntry sort its result with
 * isTableEntry, findIndex compares names, and addIndex appends after the last entry. Each call
 * reads the file afresh, so initialize must have written the header before an entry is added.
 */
#include "data/index/btree_list_file.h"

#include <cstring>
#include <unordered_set>

#include "data/index/btree_file.h"
#include "data/index/kai_io_p.h"

KBTreeListFile::KBTreeListFile(FILE* file) : KObject("KBTreeListFile"), m_file(file) {}

int KBTreeListFile::initialize(FILE* file) {
    const std::int32_t header[] = {kai_io::kHeaderSize, 0};
    return kai_io::writeInts(file, 0, header) ? 1 : 0;
}

std::int32_t KBTreeListFile::getEndOffset() const {
    return kai_io::readInt(m_file, kai_io::kHeaderEndOffset);
}

std::int32_t KBTreeListFile::findIndex(const char* fieldName) const {
    if (!fieldName) return 0;
    for (std::int32_t offset : getIndexOffsets()) {
        const std::optional<std::string> name = KBTreeFile(m_file, offset).getName();
        // An entry with an unreadable name is passed over, and the search goes on with the next
        // one.
        if (name && *name == fieldName) return offset;
    }
    return 0;
}

std::int32_t KBTreeListFile::addIndex(const char* fieldName) {
    if (!fieldName || findIndex(fieldName) != 0) return 0;
    // Read before the new entry is written and with the table's entry included, so that back() is
    // the true end of the list.
    const std::vector<std::int32_t> entries = getEntryOffsets();
    const std::int32_t entry = KBTreeFile::write(m_file, fieldName);
    if (entry == 0) return 0;
    // Linked at the end so that the list keeps the order of creation.
    const std::int64_t link =
        entries.empty() ? kai_io::kHeaderFirstEntry : entries.back() + KBTreeFile::kNextOffset;
    // The link is written last, so until then the list does not reach the new entry. With the last
    // entry at offset 8, the link goes to 8 + 8 = 16.
    return kai_io::writeInt(m_file, link, entry) ? entry : 0;
}

std::vector<std::int32_t> KBTreeListFile::getIndexOffsets() const {
    std::vector<std::int32_t> offsets;
    for (std::int32_t offset : getEntryOffsets()) {
        if (!isTableEntry(offset)) offsets.push_back(offset);
    }
    return offsets;
}

std::int32_t KBTreeListFile::findTableEntry() const {
    for (std::int32_t offset : getEntryOffsets()) {
        if (isTableEntry(offset)) return offset;
    }
    return 0;
}

bool KBTreeListFile::isTableEntry(std::int32_t offset) const {
    const KBTreeFile entry(m_file, offset);
    // The name alone does not decide, since a field could bear it too; the order must match as
    // well. A name that cannot be read compares unequal.
    return entry.getOrder() == kai_format::kTableEntryOrder &&
           entry.getName() == std::string(kai_format::kTableEntryName);
}

std::vector<std::int32_t> KBTreeListFile::getEntryOffsets() const {
    std::vector<std::int32_t> offsets;
    std::unordered_set<std::int32_t> seen;
    std::int32_t offset = kai_io::readInt(m_file, kai_io::kHeaderFirstEntry);
    // An offset seen before ends the walk, so links 8, 40, 8 give just 8 and 40. An offset below
    // the header size, such as the 0 of the last entry, ends it too.
    while (offset >= kai_io::kHeaderSize && seen.insert(offset).second) {
        std::int32_t fields[KBTreeFile::kFixedSize / 4];
        // Reading all the fixed fields before the offset is added keeps out an entry that runs
        // past the end of the file.
        if (!kai_io::readInts(m_file, offset, fields)) break;
        offsets.push_back(offset);
        offset = fields[KBTreeFile::kNextOffset / 4];
    }
    return offsets;
}
