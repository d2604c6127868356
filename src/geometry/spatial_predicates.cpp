#include "geometry/spatial_predicates.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/geometry_math.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/rect.h"
#include "geometry/ring_math.h"

namespace {

using Part = std::vector<KVertex>;

// A geometry seen as simplified vertex runs: points (one run holding every
// point), lines (one run per part) or rings (one run per ring, closing point
// dropped).
enum class PartKind { None, Points, Lines, Rings };

struct Parts {
    PartKind kind = PartKind::None;
    std::vector<Part> runs;
};

Parts partsOf(const KGeometry* geometry) {
    Parts parts;
    if (const auto* point = dynamic_cast<const KPoint*>(geometry)) {
        parts.kind = PartKind::Points;
        parts.runs.push_back(Part{{point->m_x, point->m_y}});
    } else if (const auto* multi = dynamic_cast<const KMultiPoint*>(geometry)) {
        parts.kind = PartKind::Points;
        parts.runs.emplace_back();
        for (int i = 0; i < multi->m_count; ++i)
            parts.runs.back().push_back(KVertex{multi->m_x[i], multi->m_y[i]});
    } else if (const auto* line = dynamic_cast<const KPolyline*>(geometry)) {
        const bool rings = dynamic_cast<const KPolygon*>(geometry) != nullptr;
        parts.kind = rings ? PartKind::Rings : PartKind::Lines;
        parts.runs.resize(line->m_partnum);
        for (int part = 0; part < line->m_partnum; ++part) {
            if (rings)
                simplifyRing(*line, part, parts.runs[part]);
            else
                simplifyPart(*line, part, parts.runs[part]);
        }
    } else if (const auto* rect = dynamic_cast<const KRect*>(geometry)) {
        parts.kind = PartKind::Rings;
        parts.runs.push_back(Part{{rect->m_left, rect->m_bottom},
                                  {rect->m_right, rect->m_bottom},
                                  {rect->m_right, rect->m_top},
                                  {rect->m_left, rect->m_top}});
    }
    return parts;
}

int vertexCount(const Part& ring) {
    return static_cast<int>(ring.size());
}

// Rings have one edge more than lines: the one from the last vertex back to
// the first.
int edgeCount(const Part& run, bool closed) {
    const int n = vertexCount(run);
    if (n < 2) return 0;
    return closed ? n : n - 1;
}

KVertex edgeEnd(const Part& run, int i) {
    return run[(i + 1) % run.size()];
}

double distanceToRun(KVertex point, const Part& run, bool closed) {
    if (run.empty()) return kNoDistance;
    if (run.size() == 1) return std::hypot(point.x - run[0].x, point.y - run[0].y);
    double least = kNoDistance;
    for (int i = 0; i < edgeCount(run, closed); ++i)
        least = std::min(least, pointSegmentDistance(point, run[i], edgeEnd(run, i)));
    return least;
}

bool pointOnRun(KVertex point, const Part& run, bool closed) {
    if (run.size() == 1) return verticesEqual(point, run[0]);
    for (int i = 0; i < edgeCount(run, closed); ++i) {
        if (pointOnSegment(run[i], edgeEnd(run, i), point)) return true;
    }
    return false;
}

// Inside or on the boundary; a ring of fewer than three vertices only has a
// boundary.
bool pointTouchesRing(KVertex point, const Part& ring) {
    return pointInRing(ring.data(), vertexCount(ring), point.x, point.y) > 0 ||
           pointOnRun(point, ring, true);
}

bool pointInAnyRing(KVertex point, const std::vector<Part>& rings) {
    return std::any_of(rings.begin(), rings.end(),
                       [&](const Part& ring) { return pointTouchesRing(point, ring); });
}

// Inside an odd number of rings: a polygon's rings bound its area by the
// even-odd rule, as they are filled, so a point in a hole (or an island's
// hole) lies outside. A point on a ring answers onBoundary.
bool pointInArea(KVertex point, const std::vector<Part>& rings, bool onBoundary = true) {
    int inside = 0;
    for (const Part& ring : rings) {
        if (pointOnRun(point, ring, true)) return onBoundary;
        if (pointInRing(ring.data(), vertexCount(ring), point.x, point.y) == 1) ++inside;
    }
    return inside % 2 == 1;
}

// --- within ---------------------------------------------------------------

// A run of the tested geometry lies inside one of the rings.
bool runWithinRings(const Part& run, bool closed, const std::vector<Part>& rings) {
    if (run.empty()) return true;
    if (run.size() == 1) return pointInAnyRing(run[0], rings);
    const int n = vertexCount(run);
    for (const Part& ring : rings) {
        // A ring's closing edge must lie inside as well.
        const int result = closed ? ringInRing(ring.data(), vertexCount(ring), run.data(), n)
                                  : lineInRing(run.data(), n, ring.data(), vertexCount(ring));
        if (result == 1) return true;
    }
    return false;
}

bool runsCross(const Part& a, bool aClosed, const Part& b, bool bClosed);

// Inside one ring is not enough where the polygon has holes: the run must
// not enter one (no vertex in it, no edge across its boundary), and a ring
// must not enclose one.
bool runClearOfHoles(const Part& run, bool closed, const std::vector<Part>& rings) {
    if (rings.size() < 2) return true;
    for (KVertex vertex : run) {
        if (!pointInArea(vertex, rings)) return false;
    }
    const std::vector<Part> runArea{run};
    for (const Part& ring : rings) {
        if (runsCross(run, closed, ring, true)) return false;
        if (closed && run.size() >= 3) {
            for (KVertex vertex : ring) {
                if (pointInArea(vertex, runArea, false)) return false;
            }
        }
    }
    return true;
}

int partsWithinRings(const Parts& parts, const std::vector<Part>& rings) {
    switch (parts.kind) {
        case PartKind::Points:
            for (KVertex point : parts.runs.front()) {
                if (!pointInArea(point, rings)) return 0;
            }
            return 1;
        case PartKind::Lines:
        case PartKind::Rings: {
            const bool closed = parts.kind == PartKind::Rings;
            for (const Part& run : parts.runs) {
                if (!runWithinRings(run, closed, rings) || !runClearOfHoles(run, closed, rings)) {
                    return 0;
                }
            }
            return 1;
        }
        case PartKind::None:
            break;
    }
    return 0;
}

// --- intersects -----------------------------------------------------------

bool runsMeet(const Part& a, bool aClosed, const Part& b, bool bClosed,
              int (*segmentTest)(KVertex, KVertex, KVertex, KVertex)) {
    for (int i = 0; i < edgeCount(a, aClosed); ++i) {
        for (int j = 0; j < edgeCount(b, bClosed); ++j) {
            if (segmentTest(a[i], edgeEnd(a, i), b[j], edgeEnd(b, j))) return true;
        }
    }
    return false;
}

bool runsCross(const Part& a, bool aClosed, const Part& b, bool bClosed) {
    return runsMeet(a, aClosed, b, bClosed, segmentsCross);
}

// A line part touches, crosses or lies inside the ring.
bool lineMeetsRing(const Part& line, const Part& ring) {
    if (line.size() == 1) return pointTouchesRing(line[0], ring);
    for (int i = 0; i < edgeCount(line, false); ++i) {
        if (segmentInRing(ring.data(), vertexCount(ring), line[i], line[i + 1]) != 0) return true;
    }
    return runsMeet(line, false, ring, true, segmentsIntersect);
}

// Two rings meet when their edges cross, when an edge of one crosses the
// other's boundary, or when one lies inside the other.
bool ringsMeet(const Part& a, const Part& b) {
    if (a.size() < 3)
        return b.size() < 3 ? runsMeet(a, false, b, false, segmentsIntersect) : lineMeetsRing(a, b);
    if (b.size() < 3) return lineMeetsRing(b, a);
    if (runsMeet(a, true, b, true, segmentsCross)) return true;
    return ringInRing(a.data(), vertexCount(a), b.data(), vertexCount(b)) != 0 ||
           ringInRing(b.data(), vertexCount(b), a.data(), vertexCount(a)) != 0;
}

bool pointMeetsRun(KVertex point, const Part& run, PartKind kind) {
    switch (kind) {
        case PartKind::Points:
            return std::any_of(run.begin(), run.end(),
                               [&](KVertex other) { return verticesEqual(point, other); });
        case PartKind::Lines:
            return pointOnRun(point, run, false);
        case PartKind::Rings:
            return pointTouchesRing(point, run);
        case PartKind::None:
            break;
    }
    return false;
}

bool runMeetsRun(const Part& a, PartKind aKind, const Part& b, PartKind bKind) {
    if (aKind == PartKind::Points) {
        return std::any_of(a.begin(), a.end(),
                           [&](KVertex point) { return pointMeetsRun(point, b, bKind); });
    }
    if (bKind == PartKind::Points) return runMeetsRun(b, bKind, a, aKind);
    if (aKind == PartKind::Lines && bKind == PartKind::Lines)
        return runsMeet(a, false, b, false, segmentsIntersect);
    if (aKind == PartKind::Lines) return lineMeetsRing(a, b);
    if (bKind == PartKind::Lines) return lineMeetsRing(b, a);
    return ringsMeet(a, b);
}

// Whether any boundary of the one touches any of the other (points touch
// when they lie on a run).
bool boundariesMeet(const Parts& a, const Parts& b) {
    if (a.kind == PartKind::Points) {
        for (KVertex point : a.runs.front()) {
            for (const Part& run : b.runs) {
                if (pointOnRun(point, run, b.kind == PartKind::Rings)) return true;
            }
        }
        return false;
    }
    if (b.kind == PartKind::Points) return boundariesMeet(b, a);
    for (const Part& runA : a.runs) {
        for (const Part& runB : b.runs) {
            if (runsMeet(runA, a.kind == PartKind::Rings, runB, b.kind == PartKind::Rings,
                         segmentsIntersect)) {
                return true;
            }
        }
    }
    return false;
}

// A vertex of the one inside the other's area: with boundaries apart, one
// lies inside the other exactly when this holds.
bool vertexInArea(const Parts& parts, const Parts& area) {
    if (area.kind != PartKind::Rings) return false;
    for (const Part& run : parts.runs) {
        for (KVertex vertex : run) {
            if (pointInArea(vertex, area.runs)) return true;
            // One vertex tells for a whole line or ring; points each count.
            if (parts.kind != PartKind::Points) break;
        }
    }
    return false;
}

int partsMeet(const Parts& a, const Parts& b) {
    if (a.kind == PartKind::None || b.kind == PartKind::None) return 0;
    bool met = false;
    for (const Part& runA : a.runs) {
        for (const Part& runB : b.runs) {
            if (!runA.empty() && !runB.empty() && runMeetsRun(runA, a.kind, runB, b.kind)) {
                met = true;
                break;
            }
        }
        if (met) break;
    }
    if (!met) return 0;
    if (a.kind != PartKind::Rings && b.kind != PartKind::Rings) return 1;
    // Ring by ring, something inside a hole still met the ring around it;
    // without touching boundaries the meeting must be inside an area.
    if (boundariesMeet(a, b)) return 1;
    return vertexInArea(a, b) || vertexInArea(b, a) ? 1 : 0;
}

}  // namespace

double distanceTo(const KPoint* point, const KGeometry* geometry) {
    if (!point || !geometry || dynamic_cast<const KRect*>(geometry)) return kNoDistance;
    const KVertex from{point->m_x, point->m_y};
    const Parts parts = partsOf(geometry);
    if (parts.kind == PartKind::Rings && pointInArea(from, parts.runs)) return 0.0;
    double least = kNoDistance;
    for (const Part& run : parts.runs) {
        if (parts.kind == PartKind::Points) {
            for (KVertex vertex : run)
                least = std::min(least, std::hypot(from.x - vertex.x, from.y - vertex.y));
        } else {
            least = std::min(least, distanceToRun(from, run, parts.kind == PartKind::Rings));
        }
    }
    return least;
}

int isWithin(const KGeometry* a, const KGeometry* b) {
    if (!a || !b) return 0;
    const KBox boxA = boxOf(a->getInfo());
    const KBox boxB = boxOf(b->getInfo());
    if (boxIsEmpty(boxA) || boxIsEmpty(boxB) || !boxContains(boxB, boxA)) return 0;
    if (dynamic_cast<const KRect*>(b)) return 1;
    if (!dynamic_cast<const KPolygon*>(b)) return 0;
    return partsWithinRings(partsOf(a), partsOf(b).runs);
}

int intersects(const KGeometry* a, const KGeometry* b) {
    if (!a || !b) return 0;
    const KBox boxA = boxOf(a->getInfo());
    const KBox boxB = boxOf(b->getInfo());
    if (boxIsEmpty(boxA) || boxIsEmpty(boxB) || !boxesOverlap(boxA, boxB)) return 0;
    if (dynamic_cast<const KRect*>(a) || dynamic_cast<const KRect*>(b)) return 1;
    return partsMeet(partsOf(a), partsOf(b));
}
