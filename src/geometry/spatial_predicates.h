#pragma once
// The spatial predicates behind the drivers' distance, within and intersects
// filters. They work on x and y only. A polygon is tested ring by ring: a
// point inside any ring is inside the polygon, so holes are not subtracted.
// Every part is simplified (geometry_math.h) before it is tested.

#include "geometry/geometry.h"

class KPoint;

// Returned by distanceTo when there is nothing to measure.
inline constexpr double kNoDistance = 1e200;

// Least distance from the point to a point, polyline, polygon (0 inside) or
// multipoint; kNoDistance when either is missing or for other types.
double distanceTo(const KPoint* point, const KGeometry* geometry);
// 1 when a lies within b (b a polygon or a rectangle; boundary counts as
// within), else 0.
int isWithin(const KGeometry* a, const KGeometry* b);
// 1 when a and b intersect, else 0. Envelopes that only touch never
// intersect. Pairs of polylines and polygons are tested exactly, points and
// multipoints against them too; a rectangle counts by its envelope.
int intersects(const KGeometry* a, const KGeometry* b);
