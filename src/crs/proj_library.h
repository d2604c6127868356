#pragma once
// PROJ, loaded when the engine first needs it rather than linked into every
// program: PROJ and the libraries it pulls in (SQLite, libtiff, curl, TLS)
// cost every start of the program tens of milliseconds, and most maps never
// convert a coordinate through PROJ.
//
// Only the functions the engine calls are bound, each under its own name:
// KProj().proj_destroy(object). The engine defines no function of PROJ's
// names, so the GDAL drivers' module, whose GDAL links PROJ, binds to the
// real library, loaded once for both.

#include <proj.h>

// Every PROJ function the engine calls.
#define KPROJ_FUNCTIONS(X)                                              \
    X(proj_as_proj_string)                                              \
    X(proj_as_wkt)                                                      \
    X(proj_context_create)                                              \
    X(proj_context_set_enable_network)                                  \
    X(proj_coord)                                                       \
    X(proj_create_crs_to_crs_from_pj)                                   \
    X(proj_create_from_database)                                        \
    X(proj_create_from_wkt)                                             \
    X(proj_create_operation_factory_context)                            \
    X(proj_create_operations)                                           \
    X(proj_crs_get_geodetic_crs)                                        \
    X(proj_destroy)                                                     \
    X(proj_get_id_auth_name)                                            \
    X(proj_get_id_code)                                                 \
    X(proj_get_source_crs)                                              \
    X(proj_get_type)                                                    \
    X(proj_identify)                                                    \
    X(proj_info)                                                        \
    X(proj_int_list_destroy)                                            \
    X(proj_is_crs)                                                      \
    X(proj_list_destroy)                                                \
    X(proj_list_get)                                                    \
    X(proj_list_get_count)                                              \
    X(proj_log_level)                                                   \
    X(proj_normalize_for_visualization)                                 \
    X(proj_operation_factory_context_destroy)                           \
    X(proj_operation_factory_context_set_allow_ballpark_transformations) \
    X(proj_operation_factory_context_set_grid_availability_use)         \
    X(proj_operation_factory_context_set_spatial_criterion)             \
    X(proj_string_list_destroy)                                         \
    X(proj_trans)                                                       \
    X(proj_trans_generic)

struct KProjLibrary {
#define KPROJ_DECLARE(name) decltype(&::name) name = nullptr;
    KPROJ_FUNCTIONS(KPROJ_DECLARE)
#undef KPROJ_DECLARE
};

// Loads PROJ on the first call; the bound functions, or none when the
// library or one of its functions cannot be found (said once, as a
// warning through the engine's error channel: maps then draw without
// conversions PROJ would have made).
const KProjLibrary* KProjLoad();

// The bound functions, for code that holds a PROJ context or object (which
// exist only once KProjLoad has succeeded).
const KProjLibrary& KProj();
