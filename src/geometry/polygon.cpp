/*
 * Builds polygons on the polyline's storage; clone fills an empty KPolygon through copyPartsInto.
 */
#include "geometry/polygon.h"

KPolygon::KPolygon() : KPolygon(0, 0) {}

KPolygon::KPolygon(int hasM, int hasZ) : KPolyline("KPolygon", KGT_Polygon, hasM, hasZ) {}

KPolygon* KPolygon::clone() const {
    KPolygon* copy = new KPolygon(m_hasm, m_hasz);
    copyPartsInto(*copy);
    return copy;
}
