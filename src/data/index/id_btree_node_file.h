#pragma once
// KIDBTreeNodeFile: a view of one node of a record-number tree: the offset
// of its tree header, its parent node (0 for the root), its count, then
// eleven ints alternating children and numbers: child 0, number 0, child 1,
// ..., number 4, child 5 (numbers ascending, unused slots 0). 56 bytes.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "data/index/kai_format.h"
#include "kcp/kobject.h"

// The node's fields as one record; child k lies between numbers k - 1 and k.
struct KIDBTreeNode {
    std::int32_t header = 0;
    std::int32_t parent = 0;
    std::int32_t count = 0;
    std::array<std::int32_t, kai_format::kOrder + 1> children{};
    std::array<std::int32_t, kai_format::kOrder> numbers{};
};

class KIDBTreeNodeFile : public KObject {
public:
    static constexpr int kSize = (3 + 2 * kai_format::kOrder + 1) * 4;

    KIDBTreeNodeFile(FILE* file, std::int32_t offset);
    ~KIDBTreeNodeFile() override = default;

    // Appends a node; answers its offset, 0 when it cannot be written.
    static std::int32_t write(FILE* file, const KIDBTreeNode& node);

    std::int32_t getOffset() const { return m_offset; }
    // None when the node cannot be read or its count is outside 0 to 5.
    std::optional<KIDBTreeNode> load() const;
    bool store(const KIDBTreeNode& node) const;
    bool setParent(std::int32_t parent) const;

private:
    FILE* m_file;
    std::int32_t m_offset;
};
