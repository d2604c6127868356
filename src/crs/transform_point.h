#pragma once
// transformPoint: converts one vertex from a layer's coordinate system to the
// map's, on one geographic base (no datum shift; KCrsTransform adds those).
//
// A projected source and a geographic target go through the source's
// inverse, the other way round through the target's forward. Between two
// projected systems of the same projection only the unit is converted;
// between two different projections the point goes through geographic
// coordinates (the source's inverse, then the target's forward). Between
// two geographic systems only the unit is converted.

#include "crs/coordinate_reference_system.h"

// Answers 1 with the converted point in (outX, outY), or 0 (outputs
// untouched) when either system is missing. A point a projection cannot
// take comes out as HUGE_VAL.
int transformPoint(double x, double y, const KCoordinateReferenceSystem* source,
                   const KCoordinateReferenceSystem* target, double& outX, double& outY);
