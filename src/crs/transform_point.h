#pragma once
// transformPoint: converts one vertex from a layer's coordinate system to the
// map's.
//
// A projected source and a geographic target go through the source's
// inverse, the other way round through the target's forward. Between two
// systems of the same kind only the unit is converted: there is no datum
// shift and no re-projection between two projected systems.

#include "crs/coordinate_reference_system.h"

// Answers 1 with the converted point in (outX, outY), or 0 (outputs
// untouched) when either system is missing.
int transformPoint(double x, double y, const KCoordinateReferenceSystem* source,
                   const KCoordinateReferenceSystem* target, double& outX, double& outY);
