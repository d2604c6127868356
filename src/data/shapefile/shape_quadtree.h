#pragma once
// KShapeQuadTree: a spatial index of a shapefile's records, so that a view
// over part of a large file visits only the records whose boxes may meet
// it.
//
// Each node covers a rectangle and lists the records whose boxes lie
// wholly inside it but in none of its quarters; a record's box thus meets
// a view only where its node's rectangle does. The tree is kept in memory
// in the layout of the quadtree files (.qix) that GDAL and MapServer write
// beside shapefiles: it is built from the records' boxes and written in
// that layout. Such files are searched where they lie (KShapeQuadTreeFile).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/shapefile/shape_spatial_index.h"

struct SHPInfo;

class KShapeQuadTree : public KShapeSpatialIndex {
public:
    // Built from the box of every record of the open files, in one walk
    // over them. Records without a box (null records) are left out;
    // records whose box cannot be read are kept in the top node, so the
    // drawing still meets (and reports) them. None when memory runs out.
    static std::unique_ptr<KShapeQuadTree> build(SHPInfo& shp);

    // Writes the tree in the .qix layout (least significant byte first).
    bool write(FILE* file) const;

    // The records whose nodes meet the box (minx, miny, maxx, maxy; a box
    // that touches a node's edge meets it), in ascending order: a superset
    // of the records whose own box meets it.
    void search(const double box[4], std::vector<int>& records) const;
    // As search; a tree in memory is never found damaged.
    bool find(const double box[4], std::vector<int>& records,
              std::string& problem) const override;

private:
    struct Node {
        double bounds[4] = {0, 0, 0, 0};
        std::int64_t firstRecord = 0;
        std::int32_t recordCount = 0;
        std::int32_t children[4] = {-1, -1, -1, -1};
        std::int32_t childCount = 0;
    };
    class Builder;
    friend class KShapeQuadTreeGrowth;

    // Bytes of the node's subtree after the node's own record, as the
    // layout stores them to let readers skip it; and the node's record.
    std::int64_t subtreeBytes(int node) const;
    std::int64_t nodeBytes(int node) const;
    void serializeNode(int node, std::vector<unsigned char>& out) const;

    std::vector<Node> m_nodes;  // the root first
    std::vector<std::int32_t> m_records;
    int m_recordCount = 0;
    int m_depth = 0;
};

// A tree grown record by record, for a walk that reads every record's box
// anyway (a drawing of the whole file): the index then costs no walk of its
// own.
class KShapeQuadTreeGrowth {
public:
    // An empty tree for the open files: their header's box divides the
    // space, as in KShapeQuadTree::build.
    explicit KShapeQuadTreeGrowth(const SHPInfo& shp);
    ~KShapeQuadTreeGrowth();
    KShapeQuadTreeGrowth(const KShapeQuadTreeGrowth&) = delete;
    KShapeQuadTreeGrowth& operator=(const KShapeQuadTreeGrowth&) = delete;

    // The record's box (minx, miny, maxx, maxy); each record once.
    void add(int record, const double box[4]);
    // A record whose box cannot be read: kept in the top node.
    void addUnread(int record);
    // The tree of the records added; none when memory ran out.
    std::unique_ptr<KShapeQuadTree> finish();

private:
    std::unique_ptr<KShapeQuadTree> m_tree;
    std::unique_ptr<KShapeQuadTree::Builder> m_builder;
};

// The .qix file beside a shapefile: path's base with ".qix", else ".QIX";
// the lower-case path when neither exists.
std::string KShapeQuadTreePath(const std::string& shapefilePath);

// Writes the tree beside the shapefile: under a temporary name in the same
// folder, renamed over the .qix when complete. False, with the reason on
// the error channel, when it cannot be written.
bool KWriteShapeQuadTree(const KShapeQuadTree& tree, const std::string& qixPath);
