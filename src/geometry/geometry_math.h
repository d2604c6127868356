#pragma once
// Planar geometry math on x and y (Z and M are ignored): segments, distances,
// envelopes of point arrays, part simplification and direction angles. Every
// equality and strict comparison uses the geometry tolerance
// (geometry_tolerance.h); an orientation within the tolerance of zero counts
// as collinear.

#include <vector>

#include "geometry/geometry.h"

class KPolyline;

// One vertex of a line or ring.
struct KVertex {
    double x;
    double y;
};

// An x/y envelope; empty while a maximum is less than its minimum.
struct KBox {
    double minx;
    double miny;
    double maxx;
    double maxy;
};

// Twice the signed area of the triangle (p1, p2, p3):
// (x1 - x3)(y2 - y3) - (y1 - y3)(x2 - x3).
double orient(KVertex p1, KVertex p2, KVertex p3);

bool verticesEqual(KVertex a, KVertex b);

// 1 when q lies on the segment p1-p2 (on a zero-length segment: when q is
// that point).
int pointOnSegment(KVertex p1, KVertex p2, KVertex q);
// 1 when the segments p1-p2 and q1-q2 share a point; touching counts.
int segmentsIntersect(KVertex p1, KVertex p2, KVertex q1, KVertex q2);
// 1 when they cross strictly: no end lies on the other segment's line.
int segmentsCross(KVertex p1, KVertex p2, KVertex q1, KVertex q2);
// Distance from q to the segment p1-p2; the nearest point of the segment goes
// to *nearest when given. A zero-length segment counts as its vertex.
double pointSegmentDistance(KVertex q, KVertex p1, KVertex p2, KVertex* nearest = nullptr);

// Minimum and maximum x and y of the points; empty for no points.
KBox pointsEnvelope(int n, const KVertex* points);
KBox boxOf(const KGeometryInfo& info);
bool boxIsEmpty(const KBox& box);
// The boxes share at least a point (touching counts).
bool boxesTouch(const KBox& a, const KBox& b);
// The boxes overlap beyond touching: each interval reaches strictly into the
// other. A degenerate box (a point, a horizontal line) overlaps when it lies
// strictly inside the other box on its flat axis.
bool boxesOverlap(const KBox& a, const KBox& b);
// inner lies inside outer (its maxima at most, its minima at least outer's).
bool boxContains(const KBox& outer, const KBox& inner);

// The part's points without repeats and without points that lie on the
// segment between their neighbours; empty for a part out of range.
void simplifyPart(const KPolyline& geometry, int part, std::vector<KVertex>& points);
// simplifyPart for a ring test: a closing point equal to the first point is
// dropped as well, since ring tests close the ring themselves.
void simplifyRing(const KPolyline& geometry, int part, std::vector<KVertex>& points);

// Angle in radians in [0, 2π) of the direction from (x1, y1) to (x2, y2) with
// y pointing down (screen orientation), as label placement needs it.
double directionAngle(double x1, double y1, double x2, double y2);
