#include "data/index/id_btree_file.h"

#include <optional>

#include "data/index/id_btree_node_file.h"
#include "data/index/kai_io_p.h"
#include "kcp/kcp_binary_file.h"

namespace {

constexpr int kOrder = kai_format::kOrder;
constexpr int kRootOffset = 4;
// Numbers 0 and 1 stay, 3 and 4 go to the new node, 2 moves up.
constexpr int kMedian = kOrder / 2;

// A tree is never deeper than the file has nodes, so a walk longer than
// that has met a loop.
std::int64_t maxSteps(FILE* file) {
    return KCPFileLength(file) / KIDBTreeNodeFile::kSize + 1;
}

// Where a number goes in a node: after the last smaller number, or none
// when the node holds it already.
std::optional<int> positionOf(const KIDBTreeNode& node, std::int32_t number) {
    for (int i = node.count - 1; i >= 0; --i) {
        if (node.numbers[i] == number) return std::nullopt;
        if (node.numbers[i] < number) return i + 1;
    }
    return 0;
}

// Puts the number at the position with the child to its right; later
// numbers and their right children move up one place.
void insertAt(KIDBTreeNode& node, int position, std::int32_t number, std::int32_t rightChild) {
    for (int k = node.count - 1; k >= position; --k) {
        node.numbers[k + 1] = node.numbers[k];
        node.children[k + 2] = node.children[k + 1];
    }
    node.numbers[position] = number;
    node.children[position + 1] = rightChild;
    ++node.count;
}

// The numbers after the median with their children, as a node of its own.
KIDBTreeNode upperHalf(const KIDBTreeNode& node, std::int32_t parent) {
    KIDBTreeNode half{node.header, parent, kOrder - kMedian - 1};
    for (int k = 0; k < half.count; ++k) half.numbers[k] = node.numbers[kMedian + 1 + k];
    for (int k = 0; k <= half.count; ++k) half.children[k] = node.children[kMedian + 1 + k];
    return half;
}

KIDBTreeNode lowerHalf(const KIDBTreeNode& node, std::int32_t parent) {
    KIDBTreeNode half{node.header, parent, kMedian};
    for (int k = 0; k < half.count; ++k) half.numbers[k] = node.numbers[k];
    for (int k = 0; k <= half.count; ++k) half.children[k] = node.children[k];
    return half;
}

bool adoptChildren(FILE* file, const KIDBTreeNode& half, std::int32_t offset) {
    for (int k = 0; k <= half.count; ++k) {
        if (half.children[k] && !KIDBTreeNodeFile(file, half.children[k]).setParent(offset))
            return false;
    }
    return true;
}

// Writes a half as a new node and makes it the parent of its children.
std::int32_t writeHalf(FILE* file, const KIDBTreeNode& half) {
    const std::int32_t offset = KIDBTreeNodeFile::write(file, half);
    return offset && adoptChildren(file, half, offset) ? offset : 0;
}

}  // namespace

KIDBTreeFile::KIDBTreeFile(FILE* file, std::int32_t headerOffset)
    : KObject("KIDBTreeFile"), m_file(file), m_offset(headerOffset) {}

std::int32_t KIDBTreeFile::write(FILE* file) {
    std::vector<unsigned char> record;
    for (std::int32_t field : {kOrder, 0, 0, 0}) kai_io::appendInt(record, field);
    return kai_io::appendRecord(file, record);
}

std::int32_t KIDBTreeFile::getRoot() const {
    if (m_offset < kai_format::kHeaderSize) return 0;
    return kai_io::readInt(m_file, std::int64_t(m_offset) + kRootOffset);
}

bool KIDBTreeFile::setRoot(std::int32_t root) const {
    return kai_io::writeInt(m_file, std::int64_t(m_offset) + kRootOffset, root);
}

int KIDBTreeFile::insert(std::int32_t record) {
    std::int32_t offset = getRoot();
    if (offset == 0) {
        offset = KIDBTreeNodeFile::write(m_file, KIDBTreeNode{m_offset, 0, 0});
        if (!offset || !setRoot(offset)) return 0;
    }
    for (std::int64_t steps = maxSteps(m_file); steps > 0; --steps) {
        const KIDBTreeNodeFile view(m_file, offset);
        std::optional<KIDBTreeNode> node = view.load();
        if (!node) return 0;
        const std::optional<int> position = positionOf(*node, record);
        if (!position) return 1;
        // Numbers are only ever added in leaves; inner nodes send them down.
        if (node->count > 0 && node->children[*position] != 0) {
            offset = node->children[*position];
            continue;
        }
        insertAt(*node, *position, record, 0);
        if (!view.store(*node)) return 0;
        return node->count >= kOrder ? split(offset) : 1;
    }
    return 0;
}

// Splits a full node around its median number; a full parent is split in
// turn, so the loop climbs until a node has room.
int KIDBTreeFile::split(std::int32_t offset) {
    for (std::int64_t steps = maxSteps(m_file); steps > 0; --steps) {
        const KIDBTreeNodeFile view(m_file, offset);
        const std::optional<KIDBTreeNode> node = view.load();
        if (!node) return 0;
        const std::int32_t median = node->numbers[kMedian];
        if (node->parent == 0) {
            // The root keeps its offset and only the median, between two new nodes.
            const std::int32_t first = writeHalf(m_file, lowerHalf(*node, offset));
            const std::int32_t second = writeHalf(m_file, upperHalf(*node, offset));
            if (!first || !second) return 0;
            KIDBTreeNode root{node->header, 0, 1};
            root.numbers[0] = median;
            root.children = {first, second};
            return view.store(root) ? 1 : 0;
        }
        const std::int32_t second = writeHalf(m_file, upperHalf(*node, node->parent));
        if (!second || !view.store(lowerHalf(*node, node->parent))) return 0;
        const KIDBTreeNodeFile parentView(m_file, node->parent);
        std::optional<KIDBTreeNode> parent = parentView.load();
        if (!parent || parent->count >= kOrder) return 0;
        const std::optional<int> position = positionOf(*parent, median);
        if (!position) return 0;
        insertAt(*parent, *position, median, second);
        if (!parentView.store(*parent)) return 0;
        if (parent->count < kOrder) return 1;
        offset = node->parent;
    }
    return 0;
}
