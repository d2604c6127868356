#pragma once
// The cells of the complete quadtree that groups the records of a KSP file.
//
// Cell 0 is the whole header rectangle. The children of cell n are 4n + 1
// (upper-right quarter), 4n + 2 (lower-right), 4n + 3 (upper-left) and
// 4n + 4 (lower-left), each parent split at its middle x and middle y. A tree
// of L levels has the cells 0 to 4^0 + ... + 4^(L-1) - 1.

#include <vector>

#include "geometry/geometry_math.h"

// The rectangle of a cell of the tree over root. The cell must exist.
KBox kspCellBox(const KBox& root, int cell);

// The cells of a tree of the given levels that meet the view, in cell order:
// cell 0 when it meets the view, and the children of every cell that meets
// it, down to the last level. A cell meets the view unless one lies wholly
// beyond the other's edge (touching edges do not meet, as records and views
// are compared when drawing). Empty for levels outside 1..kMaxLevels.
std::vector<int> kspCellsMeeting(const KBox& root, int levels, const KBox& view);

// The deepest cell of the tree (levels at least 1) whose rectangle holds the
// box whole; cell 0 for a box that does not lie inside the root. Where the box
// lies on a middle line, the first child in cell order that holds it wins.
int kspCellHolding(const KBox& root, int levels, const KBox& box);
