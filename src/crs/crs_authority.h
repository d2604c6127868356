#pragma once
// Coordinate systems by authority code ("EPSG:3035"), through PROJ's
// database.

#include <optional>
#include <string>
#include <string_view>

class KCoordinateReferenceSystem;

// The system named by "AUTHORITY:CODE" (for example "EPSG:3035"), in the
// ESRI dialect of projection files where PROJ can write it so (the engine's
// own dialect, which projection files of shapefiles share), else in WKT2.
// A new system owned by the caller, or null when the text is no such code
// or PROJ does not know it.
KCoordinateReferenceSystem* KCrsFromAuthorityCode(std::string_view text);

// The authority code PROJ finds for the system ("EPSG:4267"): the one its
// text names, else the one PROJ identifies it with, when PROJ is sure
// enough (a match of at least 70 %). None when there is none.
std::optional<std::string> KCrsAuthorityCode(const KCoordinateReferenceSystem* crs);
