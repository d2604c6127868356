#pragma once
// KShapeQuadTreeFile: a quadtree .qix file (as GDAL, MapServer and
// KWriteShapeQuadTree write them) searched where it lies: a search reads
// the nodes that meet its box and the headers of their children, and skips
// every other subtree by the byte count the layout stores, so a view over
// a corner of a large file reads a few pages of its index, and an open
// reads its header alone.
//
// Each search checks what it reads: counts against the file, byte counts
// against the subtrees, record numbers against the shapefile, rectangles
// that are numbers, at most four children, no record listed twice. A
// damaged part of the file is found by the first search that reaches it.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/shapefile/shape_spatial_index.h"
#include "kcp/kcp_window_reader.h"

class KShapeQuadTreeFile : public KShapeSpatialIndex {
public:
    // The index in the file at path, made for a shapefile of recordCount
    // records. None when it cannot be opened, is not a quadtree file of a
    // known version, is made for another record count, or its first node
    // does not span the file exactly; problem then says why (empty when
    // there is no such file).
    static std::unique_ptr<KShapeQuadTreeFile> open(const std::string& path, int recordCount,
                                                    std::string& problem);
    ~KShapeQuadTreeFile() override;

    bool find(const double box[4], std::vector<int>& records,
              std::string& problem) const override;

private:
    struct Node;
    class Search;

    KShapeQuadTreeFile(FILE* file, std::int64_t length, int recordCount, bool mostFirst);

    FILE* m_file;
    std::int64_t m_length;
    int m_recordCount;
    bool m_mostFirst;
    // The pages of the file a search reads; kept between searches.
    mutable KCPWindowReader m_window;
};
