#include "data/shapefile/shape_quadtree.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "data/shapefile/shape_file.h"

namespace {

// Nodes are split until a node would hold about this many records on
// average, and never deeper than kMaxDepth levels.
constexpr int kRecordsPerNode = 8;
constexpr int kMaxDepth = 12;

int depthFor(int recordCount) {
    int depth = 1;
    std::int64_t nodes = 1;
    while (depth < kMaxDepth && nodes * kRecordsPerNode < recordCount) {
        ++depth;
        nodes *= 4;
    }
    return depth;
}

// Quarter q of the bounds: bit 0 chooses the right half, bit 1 the top.
void quarterOf(const double bounds[4], int q, double quarter[4]) {
    const double midx = (bounds[0] + bounds[2]) / 2;
    const double midy = (bounds[1] + bounds[3]) / 2;
    quarter[0] = q & 1 ? midx : bounds[0];
    quarter[2] = q & 1 ? bounds[2] : midx;
    quarter[1] = q & 2 ? midy : bounds[1];
    quarter[3] = q & 2 ? bounds[3] : midy;
}

}  // namespace

// The tree grows node by node as records are added, then is laid out in
// the order of the file: each node followed by its subtrees. Records are
// noted with their node as they come, and sorted into their nodes' lists
// only when the tree is laid out, so adding one takes no memory of its own
// but its note.
class KShapeQuadTree::Builder {
public:
    Builder(const double bounds[4], int maxDepth, int recordCount)
        : m_maxDepth(maxDepth), m_recordCount(recordCount) {
        m_grown.emplace_back();
        std::copy(bounds, bounds + 4, m_grown[0].bounds);
        std::copy(bounds, bounds + 4, m_cover);
        m_notes.reserve(std::size_t(recordCount));
    }

    // Into the deepest node whose rectangle holds the whole box. A box that
    // is not all numbers holds nothing: its record goes to the top node,
    // which every search meets, and leaves the top rectangle alone.
    void add(int record, const double box[4]) {
        if (!(std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) &&
              std::isfinite(box[3]))) {
            addToTop(record);
            return;
        }
        cover(box);
        std::int32_t node = 0;
        for (int depth = 1; depth < m_maxDepth; ++depth) {
            const int q = quarterHolding(m_grown[node], box);
            if (q < 0) break;
            if (m_grown[node].quarters[q] < 0) {
                const auto quarter = static_cast<std::int32_t>(m_grown.size());
                m_grown.emplace_back();
                quarterOf(m_grown[node].bounds, q, m_grown[quarter].bounds);
                m_grown[node].quarters[q] = quarter;
            }
            node = m_grown[node].quarters[q];
        }
        note(node, record);
    }

    void addToTop(int record) { note(0, record); }

    void layOut(KShapeQuadTree& tree) const {
        tree.m_nodes.reserve(m_grown.size());
        tree.m_records.resize(m_notes.size());
        // Where the next record of each node goes in the tree's list.
        std::vector<std::int64_t> next(m_grown.size());
        std::int64_t used = 0;
        layOut(0, tree, next, used);
        for (const Note& n : m_notes) tree.m_records[std::size_t(next[n.node]++)] = n.record;
        std::copy(m_cover, m_cover + 4, tree.m_nodes[0].bounds);
    }

private:
    struct GrowingNode {
        double bounds[4] = {0, 0, 0, 0};
        std::int32_t recordCount = 0;
        // Indices in m_grown, -1 for none.
        std::int32_t quarters[4] = {-1, -1, -1, -1};
    };
    struct Note {
        std::int32_t node;
        std::int32_t record;
    };

    void note(std::int32_t node, int record) {
        m_notes.push_back({node, record});
        ++m_grown[node].recordCount;
    }

    // Widens the top node's rectangle to the box (a rectangle that is not
    // a number takes the box's).
    void cover(const double box[4]) {
        for (int i = 0; i < 2; ++i) {
            if (!(m_cover[i] <= box[i])) m_cover[i] = box[i];
            if (!(m_cover[i + 2] >= box[i + 2])) m_cover[i + 2] = box[i + 2];
        }
    }

    // The quarter of the node that holds the box, -1 for none: the first of
    // quarters 0 to 3 that does, as quarterOf would make them, with the
    // halves compared once each (a box on a middle line lies in the left
    // or lower half).
    static int quarterHolding(const GrowingNode& node, const double box[4]) {
        const double* b = node.bounds;
        const double midx = (b[0] + b[2]) / 2;
        const double midy = (b[1] + b[3]) / 2;
        int q = -1;
        if (box[0] >= b[0] && box[2] <= midx) {
            q = 0;
        } else if (box[0] >= midx && box[2] <= b[2]) {
            q = 1;
        } else {
            return -1;
        }
        if (box[1] >= b[1] && box[3] <= midy) return q;
        if (box[1] >= midy && box[3] <= b[3]) return q | 2;
        return -1;
    }

    // The grown node and its subtrees into the tree, in the file's order;
    // each node's records get their room in the list.
    int layOut(std::int32_t grownIndex, KShapeQuadTree& tree, std::vector<std::int64_t>& next,
               std::int64_t& used) const {
        const GrowingNode& grown = m_grown[grownIndex];
        const int index = static_cast<int>(tree.m_nodes.size());
        tree.m_nodes.emplace_back();
        Node& node = tree.m_nodes.back();
        std::copy(grown.bounds, grown.bounds + 4, node.bounds);
        node.firstRecord = used;
        node.recordCount = grown.recordCount;
        next[grownIndex] = used;
        used += grown.recordCount;
        for (const std::int32_t quarter : grown.quarters) {
            if (quarter < 0) continue;
            const int child = layOut(quarter, tree, next, used);
            Node& parent = tree.m_nodes[index];
            parent.children[parent.childCount++] = child;
        }
        return index;
    }

    // The root first.
    std::vector<GrowingNode> m_grown;
    std::vector<Note> m_notes;
    // The top node's rectangle: the dividing box and every box added.
    double m_cover[4];
    int m_maxDepth;
    int m_recordCount;
};

KShapeQuadTreeGrowth::KShapeQuadTreeGrowth(const SHPInfo& shp) {
    // The header's box divides the space; a box it does not hold (a header
    // that lies) stays in the top node, whose rectangle grows to cover
    // every box added.
    const double split[4] = {shp.bounds_min[0], shp.bounds_min[1], shp.bounds_max[0],
                             shp.bounds_max[1]};
    try {
        m_tree.reset(new KShapeQuadTree);
        m_tree->m_recordCount = shp.record_count;
        m_tree->m_depth = depthFor(shp.record_count);
        m_builder = std::make_unique<KShapeQuadTree::Builder>(split, m_tree->m_depth,
                                                              shp.record_count);
    } catch (const std::bad_alloc&) {
        m_builder.reset();
    }
}

KShapeQuadTreeGrowth::~KShapeQuadTreeGrowth() = default;

void KShapeQuadTreeGrowth::add(int record, const double box[4]) {
    if (!m_builder) return;
    try {
        m_builder->add(record, box);
    } catch (const std::bad_alloc&) {
        m_builder.reset();
    }
}

void KShapeQuadTreeGrowth::addUnread(int record) {
    if (!m_builder) return;
    try {
        m_builder->addToTop(record);
    } catch (const std::bad_alloc&) {
        m_builder.reset();
    }
}

std::unique_ptr<KShapeQuadTree> KShapeQuadTreeGrowth::finish() {
    if (!m_builder) return nullptr;
    try {
        m_builder->layOut(*m_tree);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_builder.reset();
    return std::move(m_tree);
}

std::unique_ptr<KShapeQuadTree> KShapeQuadTree::build(SHPInfo& shp) {
    // One walk over the boxes. Null records have none and are left out.
    KShapeQuadTreeGrowth growth(shp);
    for (int record = 0; record < shp.record_count; ++record) {
        double box[4];
        const int found = SHPReadRecordBox(&shp, record, box);
        if (found == 1) growth.add(record, box);
        if (found < 0) growth.addUnread(record);
    }
    return growth.finish();
}

void KShapeQuadTree::search(const double box[4], std::vector<int>& records) const {
    records.clear();
    if (m_nodes.empty()) return;
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const Node& node = m_nodes[pending.back()];
        pending.pop_back();
        const double* b = node.bounds;
        if (b[2] < box[0] || b[0] > box[2] || b[3] < box[1] || b[1] > box[3]) continue;
        records.insert(records.end(), m_records.begin() + node.firstRecord,
                       m_records.begin() + node.firstRecord + node.recordCount);
        pending.insert(pending.end(), node.children, node.children + node.childCount);
    }
    // Records are drawn in the order of the file, as a walk over it would.
    std::sort(records.begin(), records.end());
}

bool KShapeQuadTree::find(const double box[4], std::vector<int>& records,
                          std::string& problem) const {
    problem.clear();
    search(box, records);
    return true;
}
