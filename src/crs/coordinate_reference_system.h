#pragma once
// KCoordinateReferenceSystem: a geographic or projected coordinate system.

#include "crs/wkt_object.h"

// Kinds answered by getCrsKind.
enum KCrsKind { KCRS_Geographic = 1, KCRS_Projected = 2 };

class KCoordinateReferenceSystem : public KWktObject {
public:
    int getWktType() const override { return KWKT_CoordinateSystem; }
    virtual int getCrsKind() const = 0;
    // Same spheroid, prime meridian (and for projected systems, parameters),
    // compared with every value brought to a common unit.
    virtual bool isSame(const KCoordinateReferenceSystem* other) const = 0;
    // Same kind and same unit factor.
    virtual bool isSameUnit(const KCoordinateReferenceSystem* other) const = 0;

    // Reads a projected system, else a geographic one (a map document's or a
    // projection file's text). A new system owned by the caller, or null.
    static KCoordinateReferenceSystem* fromWkt(std::string_view text);

protected:
    KCoordinateReferenceSystem(const char* className, std::string name)
        : KWktObject(className, std::move(name)) {}
};

// Tolerance of every comparison of coordinate-system values.
constexpr double kCrsTolerance = 1e-13;
