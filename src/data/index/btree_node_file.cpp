/*
 * Turns index nodes into fixed records of 32-bit integers and back, at a given offset of an open
 * file. Writing and reading share one layout: entry, parent, count, then the key offsets from the
 * fourth integer on.
 */
#include "data/index/btree_node_file.h"

#include <algorithm>

#include "data/index/kai_io_p.h"

namespace {

// The parent is the second integer toInts lays out, hence byte 4; reordering the fields there
// means changing this too.
constexpr int kParentOffset = 4;

std::array<std::int32_t, KBTreeNodeFile::kSize / 4> toInts(const KBTreeNode& node) {
    std::array<std::int32_t, KBTreeNodeFile::kSize / 4> ints{node.entry, node.parent, node.count};
    std::copy(node.keys.begin(), node.keys.end(), ints.begin() + 3);
    return ints;
}

}  // namespace

KBTreeNodeFile::KBTreeNodeFile(FILE* file, std::int32_t offset)
    : KObject("KBTreeNodeFile"), m_file(file), m_offset(offset) {}

std::int32_t KBTreeNodeFile::write(FILE* file, const KBTreeNode& node) {
    std::vector<unsigned char> record;
    for (std::int32_t value : toInts(node)) kai_io::appendInt(record, value);
    return kai_io::appendRecord(file, record);
}

std::optional<KBTreeNode> KBTreeNodeFile::load() const {
    std::array<std::int32_t, kSize / 4> ints;
    if (m_offset < kai_io::kHeaderSize || !kai_io::readInts(m_file, m_offset, ints))
        return std::nullopt;
    KBTreeNode node{ints[0], ints[1], ints[2]};
    // Callers loop over keys up to count, so a count beyond the array must not leave here.
    if (node.count < 0 || node.count > kai_io::kOrder) return std::nullopt;
    std::copy(ints.begin() + 3, ints.end(), node.keys.begin());
    return node;
}

bool KBTreeNodeFile::store(const KBTreeNode& node) const {
    return kai_io::writeInts(m_file, m_offset, toInts(node));
}

bool KBTreeNodeFile::setParent(std::int32_t parent) const {
    return kai_io::writeInt(m_file, m_offset + kParentOffset, parent);
}
