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
    // Texts in the other dialects GDAL writes (WKT2 "PROJCRS" and "GEOGCRS",
    // among others) are read through PROJ.
    static KCoordinateReferenceSystem* fromWkt(std::string_view text);

    // The text the system was read from (empty for a system built
    // otherwise). Conversions through PROJ start from it, since it may say
    // more than the engine keeps (a datum shift, an authority code).
    const std::string& getSourceWkt() const { return m_sourcewkt; }
    void setSourceWkt(std::string text) { m_sourcewkt = std::move(text); }
    // The text PROJ is given for this system: the source text, else toWkt.
    std::string getProjText() const { return m_sourcewkt.empty() ? toWkt() : m_sourcewkt; }

protected:
    KCoordinateReferenceSystem(const char* className, std::string name)
        : KWktObject(className, std::move(name)) {}

private:
    std::string m_sourcewkt;
};

// Tolerance of every comparison of coordinate-system values.
constexpr double kCrsTolerance = 1e-13;
