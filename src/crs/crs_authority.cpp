/*
 * Translates between authority codes such as EPSG:4326 and coordinate systems by means of PROJ's
 * database. One direction looks up the code, has PROJ write the system as WKT and reads that with
 * fromWkt; the other gives PROJ the system's text and takes the code it carries or, failing that,
 * a sufficiently close EPSG match. Failures come back as null or nullopt.
 */
#include "crs/crs_authority.h"

#include <cctype>

#include "crs/coordinate_reference_system.h"
#include "crs/proj_context.h"

namespace {

// PROJ's lowest confidence that still names the same system (its own scale:
// 100 identical, 70 equivalent up to names, 25 only similar).
constexpr int kIdentified = 70;

// Accepts exactly one colon with letters or digits on both sides: "EPSG:4326" passes, while
// "EPSG:" and "A:B:C" fail, the latter because the second colon is not alphanumeric.
bool isCode(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == colon) continue;
        if (!std::isalnum(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string authorityCode(const PJ* object, int index = 0) {
    const char* authority = KProj().proj_get_id_auth_name(object, index);
    const char* code = KProj().proj_get_id_code(object, index);
    if (!authority || !code) return std::string();
    return std::string(authority) + ":" + code;
}

}  // namespace

KCoordinateReferenceSystem* KCrsFromAuthorityCode(std::string_view text) {
    if (!isCode(text)) return nullptr;
    const std::string code(text);
    const std::size_t colon = code.find(':');
    const std::string authority = code.substr(0, colon);
    if (!KProjContext()) return nullptr;
    // The code is passed as a pointer into the local string just past the colon: in "EPSG:4326"
    // the colon is at 4, so it starts at 5.
    KProjObject system(KProj().proj_create_from_database(
        KProjContext(), authority.c_str(), code.c_str() + colon + 1, PJ_CATEGORY_CRS, 0, nullptr));
    if (!system) return nullptr;
    const char* const options[] = {"MULTILINE=NO", nullptr};
    // WKT2 is the fallback for a system that PROJ cannot write in the ESRI dialect or that fromWkt
    // cannot read from it.
    for (const PJ_WKT_TYPE dialect : {PJ_WKT1_ESRI, PJ_WKT2_2019}) {
        const char* wkt = KProj().proj_as_wkt(KProjContext(), system.get(), dialect, options);
        if (!wkt) continue;
        if (KCoordinateReferenceSystem* crs = KCoordinateReferenceSystem::fromWkt(wkt)) return crs;
    }
    return nullptr;
}

std::optional<std::string> KCrsAuthorityCode(const KCoordinateReferenceSystem* crs) {
    if (!crs) return std::nullopt;
    KProjObject system = KProjFromWkt(crs->getProjText());
    if (!system) return std::nullopt;
    if (std::string code = authorityCode(system.get()); !code.empty()) return code;
    int* confidence = nullptr;
    PJ_OBJ_LIST* matches =
        KProj().proj_identify(KProjContext(), system.get(), "EPSG", nullptr, &confidence);
    std::optional<std::string> found;
    // PROJ sorts the matches by falling confidence, so looking at the first is enough: 70 is
    // accepted, 25 is not.
    if (matches && confidence && KProj().proj_list_get_count(matches) > 0 && confidence[0] >= kIdentified) {
        KProjObject best(KProj().proj_list_get(KProjContext(), matches, 0));
        if (best) {
            std::string code = authorityCode(best.get());
            if (!code.empty()) found = code;
        }
    }
    // The caller has to free both lists; there is no return between proj_identify and here that
    // would skip this.
    KProj().proj_int_list_destroy(confidence);
    KProj().proj_list_destroy(matches);
    return found;
}
