#pragma once
// KShapeSpatialIndex: what a shape layer asks of a spatial index, whether
// it is held in memory (KShapeQuadTree) or searched in its .qix file
// (KShapeQuadTreeFile).

#include <string>
#include <vector>

class KShapeSpatialIndex {
public:
    virtual ~KShapeSpatialIndex() = default;

    // The records whose nodes meet the box (minx, miny, maxx, maxy; a box
    // that touches a node's edge meets it), ascending and each once: a
    // superset of the records whose own box meets it. False when the index
    // turns out to be damaged (problem says how); records is then empty.
    virtual bool find(const double box[4], std::vector<int>& records,
                      std::string& problem) const = 0;
};
