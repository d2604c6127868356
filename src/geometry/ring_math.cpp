#include "geometry/ring_math.h"

#include <cmath>

#include "geometry/geometry_tolerance.h"

namespace {

// A ray from start in a unit direction. It stands for the segment from the
// start to a far point 1e200 away; working with the direction instead keeps
// the orientation products of that far point from overflowing.
struct Ray {
    KVertex start;
    double dx;
    double dy;
};

// Signed distance of v from the ray's line, positive on its left.
double sideOf(const Ray& ray, KVertex v) {
    return ray.dx * (v.y - ray.start.y) - ray.dy * (v.x - ray.start.x);
}

bool liesOnRay(const Ray& ray, KVertex v) {
    const double ahead = (v.x - ray.start.x) * ray.dx + (v.y - ray.start.y) * ray.dy;
    return geomSign(sideOf(ray, v)) == 0 && geomAtLeast(ahead, 0.0);
}

// The edge a-b crosses the ray strictly: a and b lie on opposite sides of
// the ray's line, and the crossing lies ahead of the start (the start and
// the far end lie on opposite sides of the edge's line).
bool crossesStrictly(const Ray& ray, KVertex a, KVertex b) {
    if (geomSign(sideOf(ray, a)) * geomSign(sideOf(ray, b)) >= 0) return false;
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const int towardsFarEnd = geomSign(ex * ray.dy - ey * ray.dx);
    const int towardsStart = geomSign(ex * (ray.start.y - a.y) - ey * (ray.start.x - a.x));
    return towardsFarEnd * towardsStart < 0;
}

// Vertex j lies on the ray. It is a crossing when the boundary passes through
// the ray there rather than only touching it: the vertex before it and the
// vertex after it (past any edges running along the ray) lie on opposite
// sides, that is orient(q, r, start) * orient(p, q, start) > 0.
bool vertexCrossesRay(const Ray& ray, const KVertex* ring, int n, int j) {
    const KVertex p = ring[(j + n - 1) % n];
    const KVertex q = ring[j];
    KVertex runEnd = q;
    int k = (j + 1) % n;
    for (int steps = 0; steps < n && geomSign(sideOf(ray, ring[k])) == 0; ++steps) {
        runEnd = ring[k];
        k = (k + 1) % n;
    }
    const KVertex r = ring[k];
    return geomSign(orient(runEnd, r, ray.start)) * geomSign(orient(p, q, ray.start)) > 0;
}

// Ring edges crossed by the ray; edges the start lies on are skipped.
int crossingCount(const KVertex* ring, int n, const Ray& ray) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (pointOnSegment(ring[i], ring[j], ray.start)) continue;
        if (crossesStrictly(ray, ring[i], ring[j]))
            ++count;
        else if (liesOnRay(ray, ring[j]) && vertexCrossesRay(ray, ring, n, j))
            ++count;
    }
    return count;
}

bool onBoundary(const KVertex* ring, int n, KVertex point) {
    for (int i = 0; i < n; ++i) {
        if (pointOnSegment(ring[i], ring[(i + 1) % n], point)) return true;
    }
    return false;
}

// Position of a point against a box, one bit per side it lies beyond.
int outcode(const KBox& box, KVertex v) {
    int code = 0;
    if (geomLess(v.x, box.minx)) code |= 1;
    if (geomGreater(v.x, box.maxx)) code |= 2;
    if (geomLess(v.y, box.miny)) code |= 4;
    if (geomGreater(v.y, box.maxy)) code |= 8;
    return code;
}

// Folds the classification of one more segment into the running result of
// lineInRing / ringInRing.
struct SegmentTally {
    bool inside = false;
    bool outside = false;
    bool crossing = false;

    void add(int result) {
        if (result == 2) crossing = true;
        if (result == 1) inside = true;
        if (result == 0) outside = true;
    }
    bool mixed() const { return crossing || (inside && outside); }
    int result() const {
        if (mixed()) return 2;
        return inside ? 1 : 0;
    }
};

}  // namespace

int pointInRing(const KVertex* ring, int n, double x, double y) {
    if (!ring || n <= 2) return 0;
    const KVertex point{x, y};
    const KBox box = pointsEnvelope(n, ring);
    if (outcode(box, point) != 0) return 0;
    if (onBoundary(ring, n, point)) return 2;
    return crossingCount(ring, n, Ray{point, 1.0, 0.0}) % 2;
}

int segmentInRing(const KVertex* ring, int n, KVertex p1, KVertex p2) {
    if (!ring || n <= 2) return 0;
    const KBox box = pointsEnvelope(n, ring);
    if ((outcode(box, p1) & outcode(box, p2)) != 0) return 0;
    const double length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    if (verticesEqual(p1, p2) || length == 0.0) return pointInRing(ring, n, p1.x, p1.y);

    // The two rays run along the segment's line in the same direction; they
    // differ by exactly the crossings within the segment.
    const double dx = (p2.x - p1.x) / length;
    const double dy = (p2.y - p1.y) / length;
    const int fromFirst = crossingCount(ring, n, Ray{p1, dx, dy});
    const int fromSecond = crossingCount(ring, n, Ray{p2, dx, dy});
    if (fromFirst != fromSecond) return 2;
    return fromFirst % 2;
}

int lineInRing(const KVertex* points, int n, const KVertex* ring, int m) {
    if (!points || !ring || n < 2 || m <= 2) return 0;
    if (!boxesTouch(pointsEnvelope(n, points), pointsEnvelope(m, ring))) return 0;
    SegmentTally tally;
    for (int i = 0; i + 1 < n && !tally.mixed(); ++i)
        tally.add(segmentInRing(ring, m, points[i], points[i + 1]));
    return tally.result();
}

int ringInRing(const KVertex* a, int n, const KVertex* b, int m) {
    if (!a || !b || n <= 2 || m < 2) return 0;
    if (!boxesTouch(pointsEnvelope(n, a), pointsEnvelope(m, b))) return 0;
    SegmentTally tally;
    for (int i = 0; i < m && !tally.mixed(); ++i)
        tally.add(segmentInRing(a, n, b[i], b[(i + 1) % m]));
    return tally.result();
}
