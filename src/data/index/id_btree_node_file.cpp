/*
 * Converts a tree node between KIDBTreeNode and its 14 ints in the file. toInts fixes the layout
 * both for write, which appends a new node, and for store, which overwrites one in place; load
 * undoes it and refuses a damaged count. setParent rewrites a single int, so a moved child need
 * not be loaded first.
 */
#include "data/index/id_btree_node_file.h"

#include "data/index/kai_io_p.h"

namespace {

constexpr int kParentOffset = 4;
constexpr int kOrder = kai_format::kOrder;

std::array<std::int32_t, KIDBTreeNodeFile::kSize / 4> toInts(const KIDBTreeNode& node) {
    std::array<std::int32_t, KIDBTreeNodeFile::kSize / 4> ints{node.header, node.parent,
                                                               node.count};
    // Children land on the odd places 3 to 13 and numbers on the even places 4 to 12, unused slots
    // included.
    for (int k = 0; k <= kOrder; ++k) ints[3 + 2 * k] = node.children[k];
    for (int k = 0; k < kOrder; ++k) ints[4 + 2 * k] = node.numbers[k];
    return ints;
}

}  // namespace

KIDBTreeNodeFile::KIDBTreeNodeFile(FILE* file, std::int32_t offset)
    : KObject("KIDBTreeNodeFile"), m_file(file), m_offset(offset) {}

std::int32_t KIDBTreeNodeFile::write(FILE* file, const KIDBTreeNode& node) {
    std::vector<unsigned char> record;
    for (std::int32_t value : toInts(node)) kai_io::appendInt(record, value);
    return kai_io::appendRecord(file, record);
}

std::optional<KIDBTreeNode> KIDBTreeNodeFile::load() const {
    std::array<std::int32_t, kSize / 4> ints;
    if (m_offset < kai_format::kHeaderSize || !kai_io::readInts(m_file, m_offset, ints))
        return std::nullopt;
    KIDBTreeNode node{ints[0], ints[1], ints[2]};
    // Callers index the arrays by this count: with 6, positionOf would start at numbers[5], one
    // past the end.
    if (node.count < 0 || node.count > kOrder) return std::nullopt;
    for (int k = 0; k <= kOrder; ++k) node.children[k] = ints[3 + 2 * k];
    for (int k = 0; k < kOrder; ++k) node.numbers[k] = ints[4 + 2 * k];
    return node;
}

bool KIDBTreeNodeFile::store(const KIDBTreeNode& node) const {
    return kai_io::writeInts(m_file, m_offset, toInts(node));
}

bool KIDBTreeNodeFile::setParent(std::int32_t parent) const {
    return kai_io::writeInt(m_file, m_offset + kParentOffset, parent);
}
