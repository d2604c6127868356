/*
 * Works out quadtree cells from their numbers and by halving boxes, without storing a tree. All
 * three public functions descend from the root through childBox, so they agree on the exact split
 * lines. One turns a cell number into its box, one collects the cells a view touches, and one
 * finds the cell a record's box belongs in.
 */
#include "data/ksp/ksp_quadtree.h"

#include <algorithm>

#include "data/ksp/ksp_format.h"

namespace {

// Child slot s (0 to 3) of a parent box: upper-right, lower-right,
// upper-left, lower-left.
KBox childBox(const KBox& parent, int slot) {
    const double middleX = (parent.minx + parent.maxx) / 2;
    const double middleY = (parent.miny + parent.maxy) / 2;
    const bool right = slot < 2;
    const bool upper = slot % 2 == 0;
    return KBox{right ? middleX : parent.minx, upper ? middleY : parent.miny,
                right ? parent.maxx : middleX, upper ? parent.maxy : middleY};
}

bool meets(const KBox& cell, const KBox& view) {
    return !(view.maxx <= cell.minx || view.maxy <= cell.miny || view.minx >= cell.maxx ||
             view.miny >= cell.maxy);
}

// Edges count as inside here, unlike in meets, so a box lying on a split line can be held by more
// than one child.
bool holds(const KBox& cell, const KBox& box) {
    return cell.minx <= box.minx && box.maxx <= cell.maxx && cell.miny <= box.miny &&
           box.maxy <= cell.maxy;
}

}  // namespace

KBox kspCellBox(const KBox& root, int cell) {
    std::vector<int> slots;
    // Climbing to the root yields the slots deepest first, hence the reversed walk below. Cell 11
    // gives slot 2 with parent 2, then slot 1 with parent 0, so its box is the upper-left quarter
    // of the lower-right quarter.
    for (; cell > 0; cell = (cell - 1) / 4) slots.push_back((cell - 1) % 4);
    KBox box = root;
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) box = childBox(box, *slot);
    return box;
}

std::vector<int> kspCellsMeeting(const KBox& root, int levels, const KBox& view) {
    std::vector<int> marked;
    if (ksp_format::blockCount(levels) == 0 || !meets(root, view)) return marked;
    // Each pending cell comes with its box, so no box is computed twice.
    struct Pending {
        int cell;
        int level;
        KBox box;
    };
    std::vector<Pending> pending{{0, 0, root}};
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        marked.push_back(current.cell);
        if (current.level + 1 >= levels) continue;
        for (int slot = 0; slot < 4; ++slot) {
            const KBox child = childBox(current.box, slot);
            if (meets(child, view)) {
                pending.push_back({4 * current.cell + 1 + slot, current.level + 1, child});
            }
        }
    }
    // The stack visits cells depth first, so cell order has to be restored.
    std::sort(marked.begin(), marked.end());
    return marked;
}

int kspCellHolding(const KBox& root, int levels, const KBox& box) {
    int cell = 0;
    KBox cellBox = root;
    if (!holds(root, box)) return 0;
    for (int level = 1; level < levels; ++level) {
        int slot = 0;
        while (slot < 4 && !holds(childBox(cellBox, slot), box)) ++slot;
        // The box straddles a split line of this cell, so no deeper cell can hold it.
        if (slot == 4) break;
        cellBox = childBox(cellBox, slot);
        cell = 4 * cell + 1 + slot;
    }
    return cell;
}
