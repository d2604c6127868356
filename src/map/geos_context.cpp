/*
 * Keeps one GEOS handle for the whole process in a function-local static, whose destructor
 * finishes it at exit. KInitGeosContext must run before KGetGeosContext can answer a handle.
 */
#include "map/geos_context.h"

namespace {

void discardMessage(const char*, void*) {}

// Finishes the context when the process ends, so leak checks stay quiet.
struct GeosContextOwner {
    GEOSContextHandle_t handle = nullptr;
    ~GeosContextOwner() {
        if (handle) GEOS_finish_r(handle);
    }
};

GeosContextOwner& contextOwner() {
    static GeosContextOwner owner;
    return owner;
}

}  // namespace

void KInitGeosContext() {
    GeosContextOwner& owner = contextOwner();
    if (!owner.handle) owner.handle = GEOS_init_r();
    // A failed start leaves the handle null, so a later call tries again.
    if (!owner.handle) return;
    GEOSContext_setNoticeMessageHandler_r(owner.handle, discardMessage, nullptr);
    GEOSContext_setErrorMessageHandler_r(owner.handle, discardMessage, nullptr);
}

GEOSContextHandle_t KGetGeosContext() {
    return contextOwner().handle;
}
