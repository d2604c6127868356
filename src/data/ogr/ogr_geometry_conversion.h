#pragma once
// The engine geometry of an OGR geometry. Flat and 2.5D types convert
// alike, and every result carries Z (has-Z set) from the points' z:
// - point: KPoint;
// - line string: KPolyline with one part;
// - polygon: KPolygon whose one ring is the exterior ring;
// - multi point: KMultiPoint of the members' points;
// - multi line string: KPolyline with one part per member;
// - multi polygon: KPolygon with one ring per member, each the member's
//   exterior ring;
// - anything else (collections, curves, an empty point): none.
// Holes are left out so that a feature read here has the outline its OGR
// layer draws, which is the exterior ring.

#include <ogr_api.h>

#include <memory>

class KGeometry;

// None for a null geometry too. The OGR geometry stays the caller's.
std::unique_ptr<KGeometry> convertOGRGeometry(OGRGeometryH geometry);
