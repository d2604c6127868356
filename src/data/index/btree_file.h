#pragma once
// KBTreeFile: a view of one index of an attribute index file: its entry
// (order of the value tree, root node, next entry, name length and name,
// 16 + n bytes) and the value tree below it.
//
// The value tree is a B-tree of order 5 over the field's distinct values
// (KBTreeNodeFile, KBTreeKeyFile); every key carries a record-number tree
// (KIDBTreeFile) of the records that hold its value.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "kcp/kobject.h"

class KData;

class KBTreeFile : public KObject {
public:
    static constexpr int kFixedSize = 16;
    static constexpr int kOrderOffset = 0;
    static constexpr int kRootOffset = 4;
    static constexpr int kNextOffset = 8;
    static constexpr int kNameLengthOffset = 12;

    KBTreeFile(FILE* file, std::int32_t entryOffset);
    ~KBTreeFile() override = default;

    // Appends an unlinked entry (order 5, no root, no next) for the field;
    // answers its offset, 0 when it cannot be written.
    static std::int32_t write(FILE* file, const char* fieldName);

    std::int32_t getOffset() const { return m_offset; }
    // The field name, read on first use and kept; none when it cannot be read.
    std::optional<std::string> getName() const;
    std::int32_t getOrder() const;
    // 0 for an empty index or an entry that cannot be read.
    std::int32_t getRoot() const;
    std::int32_t getNext() const;
    // Inserts the value with the record number: the record joins the value's
    // key, or a new key is made (and full nodes split). 1, or 0 when the
    // tree cannot be read or written.
    int insert(const KData* value, std::int32_t record);

private:
    bool setRoot(std::int32_t root) const;
    int split(std::int32_t node);

    FILE* m_file;
    std::int32_t m_offset;
    mutable std::optional<std::string> m_name;
    mutable bool m_nameRead = false;
};
