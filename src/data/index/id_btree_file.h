#pragma once
// KIDBTreeFile: a view of one record-number tree: the B-tree of the record
// numbers that share one value of an index. Its 16-byte header holds the
// order (5), the offset of the root node and two zero ints; its nodes are
// KIDBTreeNodeFile records.

#include <cstdint>
#include <cstdio>

#include "kcp/kobject.h"

class KIDBTreeFile : public KObject {
public:
    static constexpr int kHeaderSize = 16;

    KIDBTreeFile(FILE* file, std::int32_t headerOffset);
    ~KIDBTreeFile() override = default;

    // Appends an empty tree's header; answers its offset, 0 on failure.
    static std::int32_t write(FILE* file);

    std::int32_t getOffset() const { return m_offset; }
    // 0 when the tree is empty or its header cannot be read.
    std::int32_t getRoot() const;
    // Adds the record number unless the tree holds it already; 1, or 0
    // when the tree cannot be read or written.
    int insert(std::int32_t record);

private:
    bool setRoot(std::int32_t root) const;
    int split(std::int32_t node);

    FILE* m_file;
    std::int32_t m_offset;
};
