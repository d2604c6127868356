#include "crs/proj_context.h"

namespace {

PJ_CONTEXT* createContext() {
    if (!KProjLoad()) return nullptr;
    PJ_CONTEXT* context = KProj().proj_context_create();
    if (!context) return nullptr;
    KProj().proj_context_set_enable_network(context, 0);
    // Errors are answered through return values; PROJ's own log stays
    // silent.
    KProj().proj_log_level(context, PJ_LOG_NONE);
    return context;
}

}  // namespace

PJ_CONTEXT* KProjContext() {
    // Never destroyed: objects that outlive static destruction may still
    // refer to it.
    static PJ_CONTEXT* const context = createContext();
    return context;
}

KProjObject KProjFromWkt(const std::string& text) {
    if (text.empty() || !KProjContext()) return nullptr;
    const char* const options[] = {"STRICT=NO", nullptr};
    PROJ_STRING_LIST warnings = nullptr;
    PROJ_STRING_LIST errors = nullptr;
    KProjObject object(
        KProj().proj_create_from_wkt(KProjContext(), text.c_str(), options, &warnings, &errors));
    KProj().proj_string_list_destroy(warnings);
    KProj().proj_string_list_destroy(errors);
    if (object && !KProj().proj_is_crs(object.get())) object.reset();
    // PROJ keeps a projection method it does not know as a name only; such a
    // system has no PROJ string and converts nothing.
    if (object && !KProj().proj_as_proj_string(KProjContext(), object.get(), PJ_PROJ_5, nullptr)) {
        object.reset();
    }
    return object;
}
