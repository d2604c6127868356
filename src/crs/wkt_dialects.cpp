// Coordinate systems in the WKT dialects GDAL writes besides the engine's
// own: WKT2 ("PROJCRS", "GEOGCRS", ...) and WKT1 texts that PROJ reads as
// something other than a plain geographic or projected system. PROJ reads
// the text and writes it again as WKT1, which the engine's readers take; the
// system keeps the original text for its conversions.

#include <cctype>

#include "crs/geographic_coordinate_system.h"
#include "crs/proj_context.h"
#include "crs/projected_coordinate_system.h"
#include "crs/wkt_readers_p.h"

namespace wkt {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutLead(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    return text;
}

bool isPlainSystem(const PJ* system) {
    const PJ_TYPE type = KProj().proj_get_type(system);
    return type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_PROJECTED_CRS;
}

// The system as WKT1 in GDAL's dialect, on one line; empty when PROJ cannot
// write it so.
std::string asWkt1(const PJ* system) {
    const char* const options[] = {"MULTILINE=NO", nullptr};
    const char* text = KProj().proj_as_wkt(KProjContext(), system, PJ_WKT1_GDAL, options);
    return text ? std::string(text) : std::string();
}

}  // namespace

KCoordinateReferenceSystem* readOtherDialect(std::string_view text) {
    const std::string_view body = withoutLead(text);
    // The engine's own dialect was read already; what it refused stays
    // refused.
    if (body.empty() || body.starts_with("PROJCS[") || body.starts_with("GEOGCS[")) {
        return nullptr;
    }
    if (!std::isalpha(static_cast<unsigned char>(body.front()))) return nullptr;
    try {
        const std::string original(body);
        KProjObject system = KProjFromWkt(original);
        if (!system) return nullptr;
        // A system with a datum shift to WGS 84 is bound to it; the shift is
        // kept in the original text.
        const PJ* plain = system.get();
        KProjObject source;
        if (KProj().proj_get_type(plain) == PJ_TYPE_BOUND_CRS) {
            source.reset(KProj().proj_get_source_crs(KProjContext(), plain));
            plain = source.get();
        }
        if (!plain || !isPlainSystem(plain)) return nullptr;
        const std::string wkt1 = asWkt1(system.get());
        if (wkt1.empty()) return nullptr;
        const Text scanned(wkt1);
        KCoordinateReferenceSystem* read = readProjectedSystem(scanned, 0);
        if (!read) read = readGeographicSystem(scanned, 0);
        if (read) read->setSourceWkt(original);
        return read;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace wkt
