#pragma once
// KBTreeNodeFile: a view of one node of a value tree in an attribute index
// file: the offset of its index entry, its parent node (0 for the root),
// its key count and five key-record offsets in ascending value order
// (unused slots hold 0). 32 bytes.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "data/index/kai_format.h"
#include "kcp/kobject.h"

// The node's fields as one record.
struct KBTreeNode {
    std::int32_t entry = 0;
    std::int32_t parent = 0;
    std::int32_t count = 0;
    std::array<std::int32_t, kai_format::kOrder> keys{};
};

class KBTreeNodeFile : public KObject {
public:
    static constexpr int kSize = (3 + kai_format::kOrder) * 4;

    KBTreeNodeFile(FILE* file, std::int32_t offset);
    ~KBTreeNodeFile() override = default;

    // Appends a node; answers its offset, 0 when it cannot be written.
    static std::int32_t write(FILE* file, const KBTreeNode& node);

    std::int32_t getOffset() const { return m_offset; }
    // None when the node cannot be read or its count is outside 0 to 5.
    std::optional<KBTreeNode> load() const;
    bool store(const KBTreeNode& node) const;
    bool setParent(std::int32_t parent) const;

private:
    FILE* m_file;
    std::int32_t m_offset;
};
