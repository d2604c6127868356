#pragma once
// KWktObject: root of the coordinate-system element classes.
//
// Every element of a well-known text (the ESRI projection-file dialect) is an
// object of its own: units, prime meridian, spheroid, datum, parameters and
// the two kinds of coordinate system. Sub-elements are kept through KRef, so
// a system releases its parts when it goes.

#include <string>
#include <string_view>

#include "kcp/kobject.h"

// Element codes answered by getWktType.
enum KWktType {
    KWKT_AngularUnit = 1,
    KWKT_CoordinateSystem = 2,
    KWKT_Datum = 3,
    KWKT_LinearUnit = 4,
    KWKT_PrimeMeridian = 5,
    KWKT_Parameter = 6,
    KWKT_Spheroid = 7
};

class KWktObject : public KObject {
public:
    ~KWktObject() override = default;
    virtual int getWktType() const = 0;
    virtual std::string toWkt() const = 0;
    virtual const char* getName() const { return m_name.c_str(); }

    // Reads an element of any kind, trying a projected system, a geographic
    // system, a unit (always as an angular unit), a datum, a prime meridian,
    // a parameter and a spheroid in that order. Answers a new object owned
    // by the caller, or null when the text is none of these.
    static KWktObject* fromWkt(std::string_view text);

protected:
    KWktObject(const char* className, std::string name)
        : KObject(className), m_name(std::move(name)) {}

private:
    std::string m_name;
};
