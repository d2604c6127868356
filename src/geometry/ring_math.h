#pragma once
// Tests of points, segments, lines and rings against one ring, by counting
// the ring edges that a ray crosses. A ring is n vertices; its last edge runs
// from the last vertex back to the first, whether or not the first vertex is
// repeated at the end.

#include "geometry/geometry_math.h"

// 0 outside, 1 inside, 2 on the boundary; 0 for a missing ring or n <= 2.
int pointInRing(const KVertex* ring, int n, double x, double y);
// 0 the segment lies outside, 1 inside, 2 it crosses the ring's boundary.
// A zero-length segment is classified as its point (2: on the boundary).
int segmentInRing(const KVertex* ring, int n, KVertex p1, KVertex p2);
// Every segment of the line against the ring: 0 all outside, 1 all inside,
// 2 mixed or crossing.
int lineInRing(const KVertex* points, int n, const KVertex* ring, int m);
// The same for every edge of ring b (closing edge included) against ring a.
int ringInRing(const KVertex* a, int n, const KVertex* b, int m);
