#include "data/index/btree_search.h"

#include <optional>
#include <unordered_set>

#include "data/index/btree_file.h"
#include "data/index/btree_key_file.h"
#include "data/index/btree_node_file.h"
#include "data/index/field_condition.h"
#include "data/index/id_btree_file.h"
#include "data/index/id_btree_node_file.h"
#include "data/index/kai_io_p.h"
#include "kcp/kdata.h"

namespace {

struct Visit {
    std::int32_t node;
    std::int32_t parent;
};

// A node that may be visited: never seen before, so no loop can form.
bool firstVisit(std::unordered_set<std::int32_t>& seen, std::int32_t node) {
    return seen.insert(node).second;
}

class IndexWalk {
public:
    // No condition: every value passes.
    IndexWalk(FILE* file, const KFieldCondition* condition, std::vector<int>& records)
        : m_file(file), m_condition(condition), m_records(records) {}

    bool walkValues(std::int32_t entry, std::int32_t root);

private:
    bool passes(const KData* value) const { return !m_condition || m_condition->test(value); }
    bool mayPassBetween(int low, int high) const {
        return !m_condition || m_condition->mayPassBetween(low, high);
    }
    bool visitValueNode(std::int32_t entry, const Visit& visit, std::vector<Visit>& pending);
    bool collectRecords(std::int32_t idTree);
    bool visitIdNode(std::int32_t idTree, const Visit& visit, std::vector<Visit>& pending);

    FILE* m_file;
    const KFieldCondition* m_condition;
    std::vector<int>& m_records;
    std::unordered_set<std::int32_t> m_valueNodes;
    std::unordered_set<std::int32_t> m_idNodes;
};

bool IndexWalk::walkValues(std::int32_t entry, std::int32_t root) {
    if (root == 0) return true;
    std::vector<Visit> pending{{root, 0}};
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        if (!visitValueNode(entry, visit, pending)) return false;
    }
    return true;
}

// Tests the node's keys and queues the children between them that may hold
// passing values. The children of a node are the left child of its first
// key and the right child of every key, which must also be the left child
// of the next key.
bool IndexWalk::visitValueNode(std::int32_t entry, const Visit& visit,
                               std::vector<Visit>& pending) {
    if (!firstVisit(m_valueNodes, visit.node)) return false;
    const std::optional<KBTreeNode> node = KBTreeNodeFile(m_file, visit.node).load();
    // Nodes are written when their first key is: no node is ever empty, so
    // an empty one (a zeroed root) is damage, not an index without values.
    if (!node || node->entry != entry || node->parent != visit.parent || node->count == 0)
        return false;
    // Where the key before the current child lies against the searched value:
    // below everything for the first child.
    int low = -1;
    std::int32_t child = 0;
    for (int i = 0; i <= node->count; ++i) {
        int high = 1;
        std::int32_t nextChild = 0;
        if (i < node->count) {
            const KBTreeKeyFile keyView(m_file, node->keys[i]);
            const std::optional<KBTreeKey> key = keyView.load();
            const KData* value = keyView.getValue();
            if (!key || !value || key->node != visit.node) return false;
            if (i == 0) child = key->left;
            if (key->left != child) return false;
            nextChild = key->right;
            const std::optional<int> comparison =
                m_condition ? m_condition->compare(*value) : std::optional<int>(0);
            high = comparison.value_or(1);
            if (passes(value) && !collectRecords(key->idTree)) return false;
            if (child && mayPassBetween(low, high)) pending.push_back({child, visit.node});
            low = comparison.value_or(-1);
        } else if (child && mayPassBetween(low, high)) {
            pending.push_back({child, visit.node});
        }
        child = nextChild;
    }
    return true;
}

bool IndexWalk::collectRecords(std::int32_t idTree) {
    std::int32_t header[2];
    if (idTree < kai_format::kHeaderSize || !kai_io::readInts(m_file, idTree, header) ||
        header[0] != kai_format::kOrder)
        return false;
    if (header[1] == 0) return true;
    std::vector<Visit> pending{{header[1], 0}};
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        if (!visitIdNode(idTree, visit, pending)) return false;
    }
    return true;
}

bool IndexWalk::visitIdNode(std::int32_t idTree, const Visit& visit, std::vector<Visit>& pending) {
    if (!firstVisit(m_idNodes, visit.node)) return false;
    const std::optional<KIDBTreeNode> node = KIDBTreeNodeFile(m_file, visit.node).load();
    if (!node || node->header != idTree || node->parent != visit.parent || node->count == 0)
        return false;
    for (int k = 0; k < node->count; ++k) m_records.push_back(node->numbers[k]);
    for (int k = 0; k <= node->count; ++k) {
        if (node->children[k]) pending.push_back({node->children[k], visit.node});
    }
    return true;
}

}  // namespace

bool KBTreeSearch(FILE* file, std::int32_t entryOffset, const KFieldCondition& condition,
                  std::vector<int>& records) {
    const KBTreeFile entry(file, entryOffset);
    if (entry.getOrder() != kai_format::kOrder) return false;
    return IndexWalk(file, &condition, records).walkValues(entryOffset, entry.getRoot());
}

bool KBTreeCheck(FILE* file, std::int32_t entryOffset, int recordCount) {
    const KBTreeFile entry(file, entryOffset);
    if (entry.getOrder() != kai_format::kOrder) return false;
    std::vector<int> records;
    if (!IndexWalk(file, nullptr, records).walkValues(entryOffset, entry.getRoot())) return false;
    for (int record : records) {
        if (record < 0 || record >= recordCount) return false;
    }
    return true;
}
