// The .qix layout of the quadtree: a 16-byte header ("SQT", the byte order
// 1 for least significant byte first or 2 for most significant first, the
// version 1, three zero bytes, the record count and the depth), then the
// nodes, each followed by its subtrees. A node is the byte count of its
// subtrees, its rectangle (minimum x, minimum y, maximum x, maximum y), its
// record count and record numbers (from 0), and its child count.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "data/shapefile/shape_quadtree.h"
#include "data/shapefile/shapefile_path_p.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"
#include "kcp/kcp_temporary_files.h"

namespace {

constexpr int kHeaderSize = 16;
constexpr int kLeastFirst = 1;
constexpr int kMostFirst = 2;
constexpr int kVersion = 1;
// Deeper trees are refused: the reader descends recursively.
constexpr int kMaxReadDepth = 64;
// Rectangle, counts and byte count of a node without its record numbers.
constexpr std::int64_t kNodeFixedBytes = 4 + 32 + 4 + 4;
// A tree over the largest shapefile the reader accepts is far smaller.
constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 31;

void putInt(std::vector<unsigned char>& out, std::int32_t value) {
    unsigned char bytes[4];
    KCPPutInt32LE(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void putDouble(std::vector<unsigned char>& out, double value) {
    unsigned char bytes[8];
    KCPPutDoubleLE(bytes, value);
    out.insert(out.end(), bytes, bytes + 8);
}

}  // namespace

// Reads the nodes from the file's bytes, checking every count and byte
// count against what is there; each record may be listed once only.
class KShapeQuadTree::Reader {
public:
    Reader(std::span<const unsigned char> bytes, KShapeQuadTree& tree)
        : m_bytes(bytes), m_tree(tree), m_seen(tree.m_recordCount, 0) {
        m_mostFirst = bytes[3] == kMostFirst;
        // Room taken once: a record is listed at most once, and a node takes
        // at least its fixed bytes. Room never used is never touched.
        tree.m_records.reserve(std::size_t(tree.m_recordCount));
        tree.m_nodes.reserve(bytes.size() / kNodeFixedBytes);
    }

    bool readTree(std::string& problem) {
        std::int64_t at = kHeaderSize;
        if (readNode(at, 1) < 0) {
            problem = m_problem;
            return false;
        }
        if (at != std::int64_t(m_bytes.size())) {
            problem = "bytes after the last node";
            return false;
        }
        return true;
    }

private:
    bool fail(const char* problem) {
        m_problem = problem;
        return false;
    }
    int failedNode(const char* problem) {
        fail(problem);
        return -1;
    }

    bool readInt(std::int64_t& at, std::int32_t& value) {
        if (std::int64_t(m_bytes.size()) - at < 4) return fail("cut short");
        value = m_mostFirst ? KCPGetInt32BE(&m_bytes[at]) : KCPGetInt32LE(&m_bytes[at]);
        at += 4;
        return true;
    }

    bool readDouble(std::int64_t& at, double& value) {
        if (std::int64_t(m_bytes.size()) - at < 8) return fail("cut short");
        value = m_mostFirst ? KCPGetDoubleBE(&m_bytes[at]) : KCPGetDoubleLE(&m_bytes[at]);
        at += 8;
        return std::isfinite(value) || fail("a node's rectangle is not a number");
    }

    bool readRecords(std::int64_t& at, Node& node) {
        std::int32_t count = 0;
        if (!readInt(at, count)) return false;
        if (count < 0 || count > (std::int64_t(m_bytes.size()) - at) / 4)
            return fail("a node lists more records than the file holds");
        node.firstRecord = std::int64_t(m_tree.m_records.size());
        node.recordCount = count;
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t record = 0;
            readInt(at, record);
            if (record < 0 || record >= m_tree.m_recordCount)
                return fail("a record number beyond the shapefile's records");
            if (m_seen[record]++) return fail("a record listed twice");
            m_tree.m_records.push_back(record);
        }
        return true;
    }

    // The node at `at` and its subtrees; answers its index, -1 on failure.
    int readNode(std::int64_t& at, int depth) {
        if (depth > kMaxReadDepth) return failedNode("too deep");
        Node node;
        std::int32_t subtreeBytes = 0;
        if (!readInt(at, subtreeBytes)) return -1;
        for (double& bound : node.bounds) {
            if (!readDouble(at, bound)) return -1;
        }
        if (!readRecords(at, node)) return -1;
        std::int32_t children = 0;
        if (!readInt(at, children)) return -1;
        if (children < 0 || children > 4) return failedNode("a node with more than four children");
        const int index = static_cast<int>(m_tree.m_nodes.size());
        m_tree.m_nodes.push_back(node);
        const std::int64_t subtreesStart = at;
        for (int i = 0; i < children; ++i) {
            const int child = readNode(at, depth + 1);
            if (child < 0) return -1;
            Node& parent = m_tree.m_nodes[index];
            parent.children[parent.childCount++] = child;
        }
        if (at - subtreesStart != subtreeBytes)
            return failedNode("a node's byte count disagrees with its subtrees");
        return index;
    }

    std::span<const unsigned char> m_bytes;
    KShapeQuadTree& m_tree;
    std::vector<unsigned char> m_seen;
    bool m_mostFirst = false;
    std::string m_problem;
};

std::unique_ptr<KShapeQuadTree> KShapeQuadTree::read(FILE* file, int recordCount,
                                                     std::string& problem) {
    const std::int64_t length = KCPFileLength(file);
    if (length < kHeaderSize + kNodeFixedBytes || length > kMaxFileBytes) {
        problem = "not a quadtree file";
        return nullptr;
    }
    try {
        // Not cleared first: every byte is read from the file.
        const std::unique_ptr<unsigned char[]> buffer(new unsigned char[std::size_t(length)]);
        const std::span<const unsigned char> bytes(buffer.get(), std::size_t(length));
        if (!KCPReadAt(file, 0, buffer.get(), bytes.size())) {
            problem = "cannot be read";
            return nullptr;
        }
        if (std::memcmp(bytes.data(), "SQT", 3) != 0 ||
            (bytes[3] != kLeastFirst && bytes[3] != kMostFirst) || bytes[4] != kVersion) {
            problem = "not a quadtree file of a known version";
            return nullptr;
        }
        const bool mostFirst = bytes[3] == kMostFirst;
        const std::int32_t records =
            mostFirst ? KCPGetInt32BE(&bytes[8]) : KCPGetInt32LE(&bytes[8]);
        const std::int32_t depth =
            mostFirst ? KCPGetInt32BE(&bytes[12]) : KCPGetInt32LE(&bytes[12]);
        if (records != recordCount) {
            problem = "made for " + std::to_string(records) + " records, the shapefile has " +
                      std::to_string(recordCount);
            return nullptr;
        }
        auto tree = std::unique_ptr<KShapeQuadTree>(new KShapeQuadTree);
        tree->m_recordCount = recordCount;
        tree->m_depth = depth;
        if (!Reader(bytes, *tree).readTree(problem)) return nullptr;
        return tree;
    } catch (const std::bad_alloc&) {
        problem = "too large to be read";
        return nullptr;
    }
}

std::int64_t KShapeQuadTree::nodeBytes(int node) const {
    return kNodeFixedBytes + 4 * std::int64_t(m_nodes[node].recordCount);
}

std::int64_t KShapeQuadTree::subtreeBytes(int node) const {
    std::int64_t bytes = 0;
    const Node& n = m_nodes[node];
    for (int i = 0; i < n.childCount; ++i)
        bytes += nodeBytes(n.children[i]) + subtreeBytes(n.children[i]);
    return bytes;
}

void KShapeQuadTree::serializeNode(int node, std::vector<unsigned char>& out) const {
    const Node& n = m_nodes[node];
    putInt(out, static_cast<std::int32_t>(subtreeBytes(node)));
    for (double bound : n.bounds) putDouble(out, bound);
    putInt(out, n.recordCount);
    for (std::int32_t i = 0; i < n.recordCount; ++i) putInt(out, m_records[n.firstRecord + i]);
    putInt(out, n.childCount);
    for (int i = 0; i < n.childCount; ++i) serializeNode(n.children[i], out);
}

bool KShapeQuadTree::write(FILE* file) const {
    if (m_nodes.empty() || subtreeBytes(0) > 0x7fffffff) return false;
    std::vector<unsigned char> out = {'S', 'Q', 'T', kLeastFirst, kVersion, 0, 0, 0};
    try {
        putInt(out, m_recordCount);
        putInt(out, m_depth);
        serializeNode(0, out);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return std::fwrite(out.data(), 1, out.size(), file) == out.size();
}

std::string KShapeQuadTreePath(const std::string& shapefilePath) {
    return KCPFindEitherCase(shapefile_path::baseName(shapefilePath), "qix");
}

bool KWriteShapeQuadTree(const KShapeQuadTree& tree, const std::string& qixPath) {
    std::string temporary = qixPath + ".XXXXXX";
    FILE* file = nullptr;
    {
        const KCPTerminationBlocker blocker;
        const int descriptor = mkstemp(temporary.data());
        if (descriptor >= 0) {
            KCPRegisterTemporaryFile(temporary.c_str());
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(descriptor, 0666 & ~mask);
            file = fdopen(descriptor, "wb");
            if (!file) close(descriptor);
        }
    }
    if (!file) {
        KCPError(KCE_Failure, KCPE_AppDefined, "cannot write %s: %s", qixPath.c_str(),
                 std::strerror(errno));
        // mkstemp leaves the name as it was when it creates nothing.
        if (temporary.compare(temporary.size() - 6, 6, "XXXXXX") != 0) {
            std::remove(temporary.c_str());
            KCPUnregisterTemporaryFile(temporary.c_str());
        }
        return false;
    }
    bool written = tree.write(file) && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int error = errno;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), qixPath.c_str()) != 0) written = false;
    if (!written) {
        KCPError(KCE_Failure, KCPE_AppDefined, "cannot write %s: %s", qixPath.c_str(),
                 std::strerror(error ? error : errno));
        std::remove(temporary.c_str());
    }
    KCPUnregisterTemporaryFile(temporary.c_str());
    return written;
}
