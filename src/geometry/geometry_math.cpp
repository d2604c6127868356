#include "geometry/geometry_math.h"

#include <cmath>

#include "geometry/geometry_tolerance.h"
#include "geometry/polyline.h"

namespace {

// The angle constants label placement has always used; kept as they are so
// that label angles do not shift.
constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.570796325;
constexpr double kThreeHalfPi = 4.712388975;
constexpr double kTwoPi = 6.2831853;

// (value - a)(value - b) at most 0, taken as a range test so that a value
// equal to an end within the tolerance is between whatever the scale.
bool isBetween(double value, double a, double b) {
    return geomAtLeast(value, std::fmin(a, b)) && geomAtMost(value, std::fmax(a, b));
}

bool rangesTouch(double a1, double a2, double b1, double b2) {
    return geomAtLeast(std::fmax(a1, a2), std::fmin(b1, b2)) &&
           geomAtLeast(std::fmax(b1, b2), std::fmin(a1, a2));
}

// Sign of orient(q1, p2, p1) * orient(p2, q2, p1) and of
// orient(q2, p2, q1) * orient(p1, q2, q1): whether q1, q2 lie on opposite
// sides of the line p1-p2, and p1, p2 on opposite sides of the line q1-q2.
// The signs are taken factor by factor so the tolerance applies to each
// orientation, not to a product whose scale depends on the coordinates.
void straddleSigns(KVertex p1, KVertex p2, KVertex q1, KVertex q2, int* first, int* second) {
    *first = geomSign(orient(q1, p2, p1)) * geomSign(orient(p2, q2, p1));
    *second = geomSign(orient(q2, p2, q1)) * geomSign(orient(p1, q2, q1));
}

}  // namespace

double orient(KVertex p1, KVertex p2, KVertex p3) {
    return (p1.x - p3.x) * (p2.y - p3.y) - (p1.y - p3.y) * (p2.x - p3.x);
}

bool verticesEqual(KVertex a, KVertex b) {
    return geomEqual(a.x, b.x) && geomEqual(a.y, b.y);
}

int pointOnSegment(KVertex p1, KVertex p2, KVertex q) {
    if (verticesEqual(p1, p2)) return verticesEqual(q, p1);
    if (geomSign(orient(p1, p2, q)) != 0) return 0;
    return isBetween(q.x, p1.x, p2.x) && isBetween(q.y, p1.y, p2.y);
}

int segmentsIntersect(KVertex p1, KVertex p2, KVertex q1, KVertex q2) {
    if (!rangesTouch(p1.x, p2.x, q1.x, q2.x) || !rangesTouch(p1.y, p2.y, q1.y, q2.y)) return 0;
    int first = 0;
    int second = 0;
    straddleSigns(p1, p2, q1, q2, &first, &second);
    return first >= 0 && second >= 0;
}

int segmentsCross(KVertex p1, KVertex p2, KVertex q1, KVertex q2) {
    if (!rangesTouch(p1.x, p2.x, q1.x, q2.x) || !rangesTouch(p1.y, p2.y, q1.y, q2.y)) return 0;
    int first = 0;
    int second = 0;
    straddleSigns(p1, p2, q1, q2, &first, &second);
    return first > 0 && second > 0;
}

double pointSegmentDistance(KVertex q, KVertex p1, KVertex p2, KVertex* nearest) {
    KVertex foot = p1;
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (!verticesEqual(p1, p2) && lengthSquared > 0.0) {
        const double t = ((q.x - p1.x) * dx + (q.y - p1.y) * dy) / lengthSquared;
        if (t > 1.0)
            foot = p2;
        else if (t >= 0.0)
            foot = KVertex{p1.x + t * dx, p1.y + t * dy};
    }
    if (nearest) *nearest = foot;
    return std::hypot(q.x - foot.x, q.y - foot.y);
}

KBox pointsEnvelope(int n, const KVertex* points) {
    KBox box{0.0, 0.0, -1.0, -1.0};
    for (int i = 0; points && i < n; ++i) {
        widenAxis(box.minx, box.maxx, points[i].x);
        widenAxis(box.miny, box.maxy, points[i].y);
    }
    return box;
}

KBox boxOf(const KGeometryInfo& info) {
    return KBox{info.m_minx, info.m_miny, info.m_maxx, info.m_maxy};
}

bool boxIsEmpty(const KBox& box) {
    return box.maxx < box.minx || box.maxy < box.miny;
}

bool boxesTouch(const KBox& a, const KBox& b) {
    return geomAtMost(a.minx, b.maxx) && geomAtMost(b.minx, a.maxx) && geomAtMost(a.miny, b.maxy) &&
           geomAtMost(b.miny, a.maxy);
}

bool boxesOverlap(const KBox& a, const KBox& b) {
    return geomLess(a.minx, b.maxx) && geomLess(b.minx, a.maxx) && geomLess(a.miny, b.maxy) &&
           geomLess(b.miny, a.maxy);
}

bool boxContains(const KBox& outer, const KBox& inner) {
    return geomAtMost(inner.maxx, outer.maxx) && geomAtMost(inner.maxy, outer.maxy) &&
           geomAtLeast(inner.minx, outer.minx) && geomAtLeast(inner.miny, outer.miny);
}

void simplifyPart(const KPolyline& geometry, int part, std::vector<KVertex>& points) {
    points.clear();
    const int n = geometry.getPartPointCount(part);
    for (int i = 0; i < n; ++i) {
        const KVertex point{geometry.m_partx[part][i], geometry.m_party[part][i]};
        if (!points.empty() && verticesEqual(points.back(), point)) continue;
        const std::size_t kept = points.size();
        if (kept >= 2 && pointOnSegment(points[kept - 2], point, points[kept - 1]))
            points.back() = point;
        else
            points.push_back(point);
    }
}

void simplifyRing(const KPolyline& geometry, int part, std::vector<KVertex>& points) {
    simplifyPart(geometry, part, points);
    if (points.size() > 1 && verticesEqual(points.front(), points.back())) points.pop_back();
}

double directionAngle(double x1, double y1, double x2, double y2) {
    const double dy = (-y2) - (-y1);
    const double dx = x2 - x1;
    if (geomEqual(dy, 0.0)) return geomGreater(x1, x2) ? kPi : 0.0;
    if (geomEqual(dx, 0.0)) return geomLess(-y1, -y2) ? kHalfPi : kThreeHalfPi;
    const double m = std::atan(dy / dx);
    if (geomAtLeast(m, 0.0)) return geomLess(x1, x2) ? m : m + kPi;
    return geomGreater(x1, x2) ? m + kPi : m + kTwoPi;
}
