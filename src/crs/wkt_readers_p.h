#pragma once
// Private readers of the WKT element classes.
//
// Each reads its element at a position of an already scanned text, so that a
// system reads its sub-elements without scanning the text again. Each answers
// a new object owned by the caller, or null.

#include <cstddef>
#include <new>
#include <string_view>

#include "crs/wkt_text_p.h"

class KAngularUnit;
class KCoordinateReferenceSystem;
class KDatum;
class KGeographicCoordinateSystem;
class KLinearUnit;
class KPrimeMeridian;
class KProjectedCoordinateSystem;
class KProjectedCoordinateSystemParameter;
class KSpheroid;

namespace wkt {

KAngularUnit* readAngularUnit(const Text& text, std::size_t at);
KLinearUnit* readLinearUnit(const Text& text, std::size_t at);
KPrimeMeridian* readPrimeMeridian(const Text& text, std::size_t at);
KProjectedCoordinateSystemParameter* readParameter(const Text& text, std::size_t at);
KSpheroid* readSpheroid(const Text& text, std::size_t at);
KDatum* readDatum(const Text& text, std::size_t at);
KGeographicCoordinateSystem* readGeographicSystem(const Text& text, std::size_t at);
KProjectedCoordinateSystem* readProjectedSystem(const Text& text, std::size_t at);

// A geographic or projected system in another dialect than the engine's own
// (WKT2, or WKT1 that only PROJ reads), through PROJ; null when PROJ does not
// read it as one of those.
KCoordinateReferenceSystem* readOtherDialect(std::string_view text);

// Scans a whole text and reads one element from its start. Scanning a huge
// text may run out of memory; that fails the reading instead of escaping.
template <class T>
T* readWhole(std::string_view text, T* (*read)(const Text&, std::size_t)) {
    try {
        const Text scanned(text);
        return read(scanned, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace wkt
