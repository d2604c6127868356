// Writing a quadtree in the .qix layout (shape_quadtree_layout_p.h),
// beside its shapefile.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "data/shapefile/shape_quadtree.h"
#include "data/shapefile/shape_quadtree_layout_p.h"
#include "data/shapefile/shapefile_path_p.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"
#include "kcp/kcp_temporary_files.h"

namespace {

using qix_layout::kLeastFirst;
using qix_layout::kNodeFixedBytes;
using qix_layout::kVersion;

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

// Size of this node alone, without its subtrees: with three records it is 44 + 4 * 3 = 56 bytes.
std::int64_t KShapeQuadTree::nodeBytes(int node) const {
    return kNodeFixedBytes + 4 * std::int64_t(m_nodes[node].recordCount);
}

// Recurses over the children, leaving out the node's own bytes, so a leaf gives 0. A node whose
// two leaves hold one record and none gives 48 + 44 = 92.
std::int64_t KShapeQuadTree::subtreeBytes(int node) const {
    std::int64_t bytes = 0;
    const Node& n = m_nodes[node];
    for (int i = 0; i < n.childCount; ++i)
        bytes += nodeBytes(n.children[i]) + subtreeBytes(n.children[i]);
    return bytes;
}

// Writes the node, then each child with its whole subtree, depth first. The field order must stay
// as the layout has it, since a search finds the next sibling by adding up these sizes.
void KShapeQuadTree::serializeNode(int node, std::vector<unsigned char>& out) const {
    const Node& n = m_nodes[node];
    // The cast loses nothing: write() has checked the root's count, and no node below has a larger
    // one.
    putInt(out, static_cast<std::int32_t>(subtreeBytes(node)));
    for (double bound : n.bounds) putDouble(out, bound);
    putInt(out, n.recordCount);
    for (std::int32_t i = 0; i < n.recordCount; ++i) putInt(out, m_records[n.firstRecord + i]);
    putInt(out, n.childCount);
    for (int i = 0; i < n.childCount; ++i) serializeNode(n.children[i], out);
}

bool KShapeQuadTree::write(FILE* file) const {
    // Byte counts are stored as signed 32-bit numbers, so a tree whose root count exceeds
    // 2147483647 cannot be expressed.
    if (m_nodes.empty() || subtreeBytes(0) > 0x7fffffff) return false;
    std::vector<unsigned char> out = {'S', 'Q', 'T', kLeastFirst, kVersion, 0, 0, 0};
    try {
        putInt(out, m_recordCount);
        putInt(out, m_depth);
        serializeNode(0, out);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The tree is laid out in memory first, so running out of memory there leaves the file
    // untouched.
    return std::fwrite(out.data(), 1, out.size(), file) == out.size();
}

std::string KShapeQuadTreePath(const std::string& shapefilePath) {
    return KCPFindEitherCase(shapefile_path::baseName(shapefilePath), "qix");
}

bool KWriteShapeQuadTree(const KShapeQuadTree& tree, const std::string& qixPath) {
    std::string temporary;
    FILE* file = nullptr;
    const int descriptor = KCPCreateTemporaryBeside(qixPath, temporary);
    if (descriptor >= 0) {
        // On success the stream owns the descriptor and fclose closes both; on failure it must be
        // closed here.
        file = fdopen(descriptor, "wb");
        if (!file) {
            close(descriptor);
            std::remove(temporary.c_str());
            KCPUnregisterTemporaryFile(temporary.c_str());
        }
    }
    if (!file) {
        KCPError(KCE_Failure, KCPE_AppDefined, "cannot write %s: %s", qixPath.c_str(),
                 std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool written = tree.write(file) && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // Kept now because fclose may change errno.
    const int error = errno;
    // fclose stands first so that it runs even when writing has already failed.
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
