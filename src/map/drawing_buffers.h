#pragma once
// KDrawingBuffers: the work arrays of the feature drawing that KPaintEnv's
// own buffers do not cover. Like those they only grow and are reused for
// every feature of every redraw.

#include <vector>

#include "kcp/kcp_large_memory.h"
#include "symbols/kcp_element.h"

// Where a part lies against the clip window, when its box tells: wholly
// inside, where clipping would keep it as it is, or wholly outside, where
// clipping would leave nothing of it.
enum class KClipPlace { kUnknown, kInside, kOutside };

// One part of the feature being drawn, its vertices ready for clipping
// (converted to the map's system and turned by the view rotation).
struct KPreparedPart {
    const double* x = nullptr;
    const double* y = nullptr;
    int n = 0;
    // A line without length, a ring without area, or either on a single
    // pixel: not drawn.
    bool degenerate = false;
    // The box of the prepared vertices.
    double minx = 0.0;
    double miny = 0.0;
    double maxx = 0.0;
    double maxy = 0.0;
};

struct KDrawingBuffers {
    // The parts of the feature being drawn; entries past partCount are
    // spare.
    KCPLargeVector<KPreparedPart> parts;
    int partCount = 0;
    // Screen rings filled together as one polygon: the points of all rings
    // one after the other, and each ring's point count.
    KCPLargeVector<kcp_point> ringPoints;
    int ringPointCount = 0;
    KCPLargeVector<int> ringCounts;
    int ringCount = 0;
};
