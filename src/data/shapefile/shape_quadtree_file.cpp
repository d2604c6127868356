// Searching a .qix file (shape_quadtree_layout_p.h) where it lies.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "data/shapefile/shape_quadtree_file.h"
#include "data/shapefile/shape_quadtree_layout_p.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"

namespace {

using namespace qix_layout;

// Deeper trees are refused: the search descends recursively.
constexpr int kMaxDepth = 64;
// A tree over the largest shapefile the reader accepts is far smaller.
constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 31;

}  // namespace

// The head of a node: its rectangle, record count, and the bytes of the
// node with its subtrees.
struct KShapeQuadTreeFile::Node {
    double bounds[4];
    std::int64_t recordCount;
    std::int64_t subtreeBytes;
    std::int64_t totalBytes() const { return kNodeFixedBytes + 4 * recordCount + subtreeBytes; }
};

// One search: the nodes that meet the box, their records gathered, every
// node read checked against the room its parent gives it.
class KShapeQuadTreeFile::Search {
public:
    Search(const KShapeQuadTreeFile& file, const double box[4], std::vector<int>& records)
        : m_file(file), m_box(box), m_records(records) {}

    bool run(std::string& problem) {
        std::int64_t size = 0;
        if (!visit(kHeaderSize, m_file.m_length, 1, size)) {
            problem = m_problem;
            return false;
        }
        return true;
    }

    bool checkFirstNode(std::string& problem) {
        Node first;
        // Measured against the file below, not by the head's own checks.
        constexpr std::int64_t kUnbounded = std::int64_t(1) << 62;
        if (!readHead(kHeaderSize, kUnbounded, first)) {
            problem = m_problem;
            return false;
        }
        const std::int64_t rest = m_file.m_length - kHeaderSize;
        if (first.totalBytes() == rest) return true;
        problem = first.totalBytes() < rest ? "bytes after the last node" : "cut short";
        return false;
    }

    // The head of the node at `at`, which must end by `end`.
    bool readHead(std::int64_t at, std::int64_t end, Node& node) {
        if (end - at < kNodeFixedBytes) return fail("cut short");
        const unsigned char* bytes = m_file.m_window.read(m_file.m_file, at, kNodeHead);
        if (!bytes) return fail("cut short");
        node.subtreeBytes = int32(bytes);
        for (int i = 0; i < 4; ++i) {
            node.bounds[i] = real(bytes + 4 + 8 * i);
            if (!std::isfinite(node.bounds[i])) return fail("a node's rectangle is not a number");
        }
        node.recordCount = int32(bytes + 36);
        if (node.recordCount < 0 || node.recordCount > (end - at - kNodeFixedBytes) / 4)
            return fail("a node lists more records than the file holds");
        if (node.subtreeBytes < 0 || node.totalBytes() > end - at)
            return fail("a node's byte count disagrees with its subtrees");
        return true;
    }

private:
    bool fail(const char* problem) {
        m_problem = problem;
        return false;
    }

    std::int64_t int32(const unsigned char* bytes) const {
        return m_file.m_mostFirst ? KCPGetInt32BE(bytes) : KCPGetInt32LE(bytes);
    }
    double real(const unsigned char* bytes) const {
        return m_file.m_mostFirst ? KCPGetDoubleBE(bytes) : KCPGetDoubleLE(bytes);
    }

    bool meets(const Node& node) const {
        const double* b = node.bounds;
        return !(b[2] < m_box[0] || b[0] > m_box[2] || b[3] < m_box[1] || b[1] > m_box[3]);
    }

    // The node at `at` and, when it meets the box, its records and
    // children; size receives its bytes with its subtrees.
    bool visit(std::int64_t at, std::int64_t end, int depth, std::int64_t& size) {
        if (depth > kMaxDepth) return fail("too deep");
        Node node;
        if (!readHead(at, end, node)) return false;
        size = node.totalBytes();
        if (!meets(node)) return true;
        const std::int64_t listBytes = 4 * node.recordCount + 4;
        const unsigned char* list = m_file.m_window.read(m_file.m_file, at + kNodeHead, listBytes);
        if (!list) return fail("cut short");
        for (std::int64_t i = 0; i < node.recordCount; ++i) {
            const std::int64_t record = int32(list + 4 * i);
            if (record < 0 || record >= m_file.m_recordCount)
                return fail("a record number beyond the shapefile's records");
            m_records.push_back(static_cast<int>(record));
        }
        const std::int64_t children = int32(list + 4 * node.recordCount);
        if (children < 0 || children > 4) return fail("a node with more than four children");
        std::int64_t childAt = at + kNodeFixedBytes + 4 * node.recordCount;
        const std::int64_t childrenEnd = childAt + node.subtreeBytes;
        for (std::int64_t i = 0; i < children; ++i) {
            std::int64_t childSize = 0;
            if (!visit(childAt, childrenEnd, depth + 1, childSize)) return false;
            childAt += childSize;
        }
        if (childAt != childrenEnd) return fail("a node's byte count disagrees with its subtrees");
        return true;
    }

    const KShapeQuadTreeFile& m_file;
    const double* m_box;
    std::vector<int>& m_records;
    std::string m_problem;
};

KShapeQuadTreeFile::KShapeQuadTreeFile(FILE* file, std::int64_t length, int recordCount,
                                       bool mostFirst)
    : m_file(file), m_length(length), m_recordCount(recordCount), m_mostFirst(mostFirst) {}

KShapeQuadTreeFile::~KShapeQuadTreeFile() {
    std::fclose(m_file);
}

std::unique_ptr<KShapeQuadTreeFile> KShapeQuadTreeFile::open(const std::string& path,
                                                             int recordCount,
                                                             std::string& problem) {
    problem.clear();
    FILE* file = KCPOpenBinaryFile(path);
    if (!file) return nullptr;
    std::unique_ptr<KShapeQuadTreeFile> tree;
    const std::int64_t length = KCPFileLength(file);
    unsigned char header[kHeaderSize];
    if (length < kHeaderSize + kNodeFixedBytes || length > kMaxFileBytes ||
        !KCPReadAt(file, 0, header, sizeof header)) {
        problem = "not a quadtree file";
    } else if (std::memcmp(header, "SQT", 3) != 0 ||
               (header[3] != kLeastFirst && header[3] != kMostFirst) || header[4] != kVersion) {
        problem = "not a quadtree file of a known version";
    } else {
        const bool mostFirst = header[3] == kMostFirst;
        const std::int32_t records =
            mostFirst ? KCPGetInt32BE(header + 8) : KCPGetInt32LE(header + 8);
        if (records != recordCount) {
            problem = "made for " + std::to_string(records) + " records, the shapefile has " +
                      std::to_string(recordCount);
        } else {
            tree.reset(new (std::nothrow) KShapeQuadTreeFile(file, length, recordCount, mostFirst));
        }
    }
    if (!tree) {
        std::fclose(file);
        if (problem.empty()) problem = "too large to be read";
        return nullptr;
    }
    // The first node must span the rest of the file: a file cut short, or
    // with bytes after its last node, is refused before any search.
    const double nowhere[4] = {0, 0, 0, 0};
    std::vector<int> none;
    if (!Search(*tree, nowhere, none).checkFirstNode(problem)) return nullptr;
    return tree;
}

bool KShapeQuadTreeFile::find(const double box[4], std::vector<int>& records,
                              std::string& problem) const {
    records.clear();
    try {
        if (!Search(*this, box, records).run(problem)) {
            records.clear();
            return false;
        }
        // Records are drawn in the order of the file, as a walk over it
        // would, and each once.
        std::sort(records.begin(), records.end());
        if (std::adjacent_find(records.begin(), records.end()) != records.end()) {
            problem = "a record listed twice";
            records.clear();
            return false;
        }
    } catch (const std::bad_alloc&) {
        problem = "too large to be searched";
        records.clear();
        return false;
    }
    return true;
}
