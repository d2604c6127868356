#pragma once
// KKspBlockIndex: where the quadtree blocks of a KSP geometry file lie, so
// that drawing reads only the blocks whose cells meet the view.
//
// The offsets are found once, by walking the block sizes from the end of the
// header, and kept for every later view.

#include <cstdint>
#include <vector>

#include "geometry/geometry_math.h"

struct KSPInfo;

class KKspBlockIndex {
public:
    // Walks the block sizes of the file. False, keeping nothing, when the
    // level count is out of range or the blocks do not fit in the file.
    bool load(KSPInfo* ksp);
    bool isLoaded() const { return !m_offsets.empty(); }

    // The record numbers of the present entries in the blocks whose cells
    // meet the view, block by block in cell order. Answers the number of
    // blocks read; -1 when the blocks cannot be walked (loading them first
    // when needed). A block whose entries overrun it yields the entries
    // before the fault; entries naming no record of the file are passed
    // over.
    int listRecords(KSPInfo* ksp, const KBox& view, std::vector<int>& records);

private:
    std::vector<std::int64_t> m_offsets;
};
