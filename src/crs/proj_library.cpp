/*
 * Opens PROJ at run time and fills a table of function pointers from the list in the header.
 * KProjLoad does the work on its first call and remembers the outcome. KProj dereferences that
 * answer unchecked, so a caller must already know that KProjLoad gave a non-null one.
 */
#include "crs/proj_library.h"

#include <dlfcn.h>

#include <string>

#include "kcp/kcp_error.h"

#ifndef CORVANE_PROJ_LIBRARY
#define CORVANE_PROJ_LIBRARY "libproj.so"
#endif

namespace {

// Binds every function or none; says why when it cannot.
bool bind(KProjLibrary& library) {
    void* handle = dlopen(CORVANE_PROJ_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    std::string missing;
    if (handle) {
#define KPROJ_BIND(name)                                                       \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    if (!library.name && missing.empty()) missing = #name;
        KPROJ_FUNCTIONS(KPROJ_BIND)
#undef KPROJ_BIND
    }
    if (handle && missing.empty()) return true;
    const char* reason = handle ? nullptr : dlerror();
    KCPError(KCE_Warning, KCPE_AppDefined,
             "PROJ (%s) cannot be used: %s%s; coordinate systems it would convert are not "
             "converted.",
             CORVANE_PROJ_LIBRARY, handle ? "it has no function " : "",
             handle ? missing.c_str() : (reason ? reason : "it cannot be loaded"));
    // The library stays loaded: unloading what other modules may share
    // gains nothing.
    return false;
}

}  // namespace

const KProjLibrary* KProjLoad() {
    static KProjLibrary library;
    // Initialised once, even if several threads arrive together, so a failed load is neither tried
    // again nor reported twice.
    static const bool loaded = bind(library);
    return loaded ? &library : nullptr;
}

const KProjLibrary& KProj() {
    return *KProjLoad();
}
