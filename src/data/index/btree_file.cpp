#include "data/index/btree_file.h"

#include <cstring>
#include <limits>

#include "data/index/btree_key_file.h"
#include "data/index/btree_node_file.h"
#include "data/index/id_btree_file.h"
#include "data/index/kai_io_p.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kdata.h"

namespace {

constexpr int kOrder = kai_format::kOrder;
// Keys 0 and 1 stay, 3 and 4 go to the new node, 2 moves up.
constexpr int kMedian = kOrder / 2;

// A tree is never deeper than the file has nodes, so a walk longer than
// that has met a loop.
std::int64_t maxSteps(FILE* file) {
    return KCPFileLength(file) / KBTreeNodeFile::kSize + 1;
}

// Where a value lies among a node's keys: the key that holds it, or the
// place just after the last smaller key (0 when there is none).
struct Placement {
    std::int32_t equalKey = 0;
    int position = 0;
};

// Keys are compared from the last to the first; none when a key's value
// cannot be read.
std::optional<Placement> place(FILE* file, const KBTreeNode& node, const KData& value) {
    for (int i = node.count - 1; i >= 0; --i) {
        const KBTreeKeyFile key(file, node.keys[i]);
        const KData* keyValue = key.getValue();
        if (!keyValue) return std::nullopt;
        if (keyValue->isEqual(&value)) return Placement{node.keys[i], 0};
        if (keyValue->isLess(&value)) return Placement{0, i + 1};
    }
    return Placement{};
}

// The child that holds the values at a position: the right child of the key
// before it, or the left child of the first key.
std::int32_t childAt(FILE* file, const KBTreeNode& node, int position) {
    const std::optional<KBTreeKey> key =
        KBTreeKeyFile(file, node.keys[position > 0 ? position - 1 : 0]).load();
    if (!key) return -1;
    return position > 0 ? key->right : key->left;
}

// A new key in the node: its record-number tree header first, then the key.
std::int32_t writeKey(FILE* file, std::int32_t node, const KData& value) {
    const std::int32_t idTree = KIDBTreeFile::write(file);
    return idTree ? KBTreeKeyFile::write(file, node, idTree, value) : 0;
}

int addRecord(FILE* file, std::int32_t key, std::int32_t record) {
    const std::optional<KBTreeKey> fields = KBTreeKeyFile(file, key).load();
    return fields ? KIDBTreeFile(file, fields->idTree).insert(record) : 0;
}

void insertKeyAt(KBTreeNode& node, int position, std::int32_t key) {
    for (int k = node.count - 1; k >= position; --k) node.keys[k + 1] = node.keys[k];
    node.keys[position] = key;
    ++node.count;
}

// Moves keys to the node at offset: each key and each child it has learn
// their new node.
bool moveKeys(FILE* file, const KBTreeNode& target, std::int32_t offset) {
    for (int k = 0; k < target.count; ++k) {
        const KBTreeKeyFile key(file, target.keys[k]);
        const std::optional<KBTreeKey> fields = key.load();
        if (!fields || !key.setNode(offset)) return false;
        for (std::int32_t child : {fields->left, fields->right}) {
            if (child && !KBTreeNodeFile(file, child).setParent(offset)) return false;
        }
    }
    return true;
}

KBTreeNode keysOf(const KBTreeNode& node, int first, int count, std::int32_t parent) {
    KBTreeNode half{node.entry, parent, count};
    for (int k = 0; k < count; ++k) half.keys[k] = node.keys[first + k];
    return half;
}

std::int32_t writeHalf(FILE* file, const KBTreeNode& half) {
    const std::int32_t offset = KBTreeNodeFile::write(file, half);
    return offset && moveKeys(file, half, offset) ? offset : 0;
}

bool setChildren(FILE* file, std::int32_t key, std::int32_t left, std::int32_t right) {
    const KBTreeKeyFile view(file, key);
    return view.setLeft(left) && view.setRight(right);
}

// Inserts the median of a split child into its parent, between the two
// halves; answers the parent's new key count, 0 on failure.
int insertIntoParent(FILE* file, std::int32_t parentOffset, std::int32_t median, std::int32_t left,
                     std::int32_t right) {
    const KBTreeNodeFile view(file, parentOffset);
    std::optional<KBTreeNode> parent = view.load();
    const KBTreeKeyFile medianView(file, median);
    const KData* value = medianView.getValue();
    if (!parent || !value || parent->count >= kOrder) return 0;
    const std::optional<Placement> placement = place(file, *parent, *value);
    if (!placement || placement->equalKey) return 0;
    const int position = placement->position;
    // The neighbours' shared children were the split node; now each side
    // shares one half with the median.
    if (position > 0 && !KBTreeKeyFile(file, parent->keys[position - 1]).setRight(left)) return 0;
    if (position < parent->count && !KBTreeKeyFile(file, parent->keys[position]).setLeft(right))
        return 0;
    if (!medianView.setNode(parentOffset)) return 0;
    insertKeyAt(*parent, position, median);
    return view.store(*parent) ? parent->count : 0;
}

}  // namespace

KBTreeFile::KBTreeFile(FILE* file, std::int32_t entryOffset)
    : KObject("KBTreeFile"), m_file(file), m_offset(entryOffset) {}

std::int32_t KBTreeFile::write(FILE* file, const char* fieldName) {
    const std::size_t length = std::strlen(fieldName);
    if (length > std::size_t(std::numeric_limits<std::int32_t>::max())) return 0;
    std::vector<unsigned char> record;
    for (std::int32_t field : {kOrder, 0, 0, static_cast<std::int32_t>(length)})
        kai_io::appendInt(record, field);
    record.insert(record.end(), fieldName, fieldName + length);
    return kai_io::appendRecord(file, record);
}

std::optional<std::string> KBTreeFile::getName() const {
    if (!m_nameRead && m_offset >= kai_format::kHeaderSize) {
        m_nameRead = true;
        std::int32_t length;
        if (kai_io::readInts(m_file, std::int64_t(m_offset) + kNameLengthOffset, {&length, 1}))
            m_name = kai_io::readBytes(m_file, std::int64_t(m_offset) + kFixedSize, length);
    }
    return m_name;
}

std::int32_t KBTreeFile::getOrder() const {
    return m_offset < kai_format::kHeaderSize
               ? 0
               : kai_io::readInt(m_file, std::int64_t(m_offset) + kOrderOffset);
}

std::int32_t KBTreeFile::getRoot() const {
    return m_offset < kai_format::kHeaderSize
               ? 0
               : kai_io::readInt(m_file, std::int64_t(m_offset) + kRootOffset);
}

std::int32_t KBTreeFile::getNext() const {
    return m_offset < kai_format::kHeaderSize
               ? 0
               : kai_io::readInt(m_file, std::int64_t(m_offset) + kNextOffset);
}

bool KBTreeFile::setRoot(std::int32_t root) const {
    return kai_io::writeInt(m_file, std::int64_t(m_offset) + kRootOffset, root);
}

int KBTreeFile::insert(const KData* value, std::int32_t record) {
    if (!value || m_offset < kai_format::kHeaderSize) return 0;
    std::int32_t offset = getRoot();
    if (offset == 0) {
        offset = KBTreeNodeFile::write(m_file, KBTreeNode{m_offset, 0, 0});
        if (!offset || !setRoot(offset)) return 0;
    }
    for (std::int64_t steps = maxSteps(m_file); steps > 0; --steps) {
        const KBTreeNodeFile view(m_file, offset);
        std::optional<KBTreeNode> node = view.load();
        if (!node) return 0;
        std::optional<Placement> placement = Placement{};
        if (node->count > 0) {
            placement = place(m_file, *node, *value);
            if (!placement) return 0;
            if (placement->equalKey) return addRecord(m_file, placement->equalKey, record);
            const std::int32_t child = childAt(m_file, *node, placement->position);
            if (child < 0) return 0;
            if (child > 0) {
                offset = child;
                continue;
            }
        }
        const std::int32_t key = writeKey(m_file, offset, *value);
        if (!key) return 0;
        insertKeyAt(*node, placement->position, key);
        if (!view.store(*node) || !addRecord(m_file, key, record)) return 0;
        return node->count >= kOrder ? split(offset) : 1;
    }
    return 0;
}

// Splits a full node around its median key; a parent that fills up is
// split in turn, so the loop climbs until a node has room.
int KBTreeFile::split(std::int32_t offset) {
    for (std::int64_t steps = maxSteps(m_file); steps > 0; --steps) {
        const KBTreeNodeFile view(m_file, offset);
        const std::optional<KBTreeNode> node = view.load();
        if (!node) return 0;
        const std::int32_t median = node->keys[kMedian];
        if (node->parent == 0) {
            // The root keeps its offset and only the median, between two new nodes.
            const std::int32_t first = writeHalf(m_file, keysOf(*node, 0, kMedian, offset));
            const std::int32_t second =
                writeHalf(m_file, keysOf(*node, kMedian + 1, kOrder - kMedian - 1, offset));
            if (!first || !second) return 0;
            if (!view.store(keysOf(*node, kMedian, 1, 0))) return 0;
            return setChildren(m_file, median, first, second) ? 1 : 0;
        }
        const std::int32_t parentOffset = node->parent;
        const std::int32_t second =
            writeHalf(m_file, keysOf(*node, kMedian + 1, kOrder - kMedian - 1, parentOffset));
        if (!second || !view.store(keysOf(*node, 0, kMedian, parentOffset))) return 0;
        if (!setChildren(m_file, median, offset, second)) return 0;
        const int parentCount = insertIntoParent(m_file, parentOffset, median, offset, second);
        if (parentCount == 0) return 0;
        if (parentCount < kOrder) return 1;
        offset = parentOffset;
    }
    return 0;
}
