/*
 * Holds the process's drivers and routes an open request to one of them: openDataSource takes the
 * driver's name from the parameters, findDriver looks it up, and that driver's own open does the
 * rest.
 */
#include "data/driver_registry.h"

#include <cstring>
#include <vector>

#include "data/driver.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

// Function-local so that drivers registered from other static initialisers
// find the list already built.
std::vector<std::unique_ptr<KDriver>>& registry() {
    // The vector holds pointers, so a driver returned by findDriver stays at its address when the
    // list grows.
    static std::vector<std::unique_ptr<KDriver>> drivers;
    return drivers;
}

}  // namespace

void registerDriver(std::unique_ptr<KDriver> driver) {
    if (driver) registry().push_back(std::move(driver));
}

KDriver* findDriver(const char* name) {
    if (!name) return nullptr;
    for (const std::unique_ptr<KDriver>& driver : registry()) {
        if (std::strcmp(driver->getName(), name) == 0) return driver.get();
    }
    return nullptr;
}

KDataSource* openDataSource(const KParameters* parameters) {
    if (!parameters) return nullptr;
    const KData* name = parameters->findParameter("DRIVER");
    // The type must be checked before the cast below, because static_cast does not verify it.
    if (!name || name->getType() != KDT_String) return nullptr;
    KDriver* driver = findDriver(static_cast<const KDataString*>(name)->getValue());
    return driver ? driver->open(parameters) : nullptr;
}
