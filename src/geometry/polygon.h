#pragma once
// KPolygon: a polyline whose parts are rings. Parts are stored exactly as
// given: no orientation, closure, nesting or hole rule is imposed, and a ring
// may or may not repeat its first point at the end.

#include "geometry/polyline.h"

class KPolygon : public KPolyline {
public:
    KPolygon();
    KPolygon(int hasM, int hasZ);

    KPolygon* clone() const override;
};
