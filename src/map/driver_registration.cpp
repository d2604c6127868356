// The one place where the map engine reaches up to the drivers: the map
// control registers them when it is constructed.
#include "map/driver_registration.h"

#include <memory>

#include "data/data_source.h"
#include "data/driver_registry.h"
#include "data/ksp/ksp_driver.h"
#include "data/memory/memory_driver.h"
#include "data/module_driver.h"
#include "data/oog/oog_driver.h"
#include "data/shape/shape_driver.h"
#include "raster/kvr/kvr_driver.h"

// The drivers built on GDAL are defined here only when the program links
// them itself (the tests do). Programs linked with the engine library get
// them from the shared module instead, loaded when the first file of theirs
// is opened (see data/module_driver.h).
void registerOGRDriver() __attribute__((weak));
void registerGDALDriver() __attribute__((weak));

namespace {

// The shared module holding the "OGR" and "GDAL" drivers, where the build
// puts it.
constexpr const char* kGDALDriversModule = CORVANE_GDAL_DRIVERS_MODULE;

template <class Driver>
void registerUnlessKnown(const char* name) {
    if (!findDriver(name)) registerDriver(std::make_unique<Driver>());
}

void registerFromModule(const char* name, const char* entry) {
    if (!findDriver(name))
        registerDriver(std::make_unique<KModuleDriver>(name, kGDALDriversModule, entry));
}

}  // namespace

void registerDefaultDrivers() {
    registerUnlessKnown<KShapeDriver>("SHAPE");
    registerUnlessKnown<KKspDriver>("KSP");
    registerUnlessKnown<KMemoryDriver>("MEMORY");
    registerUnlessKnown<KKvrDriver>("KVR");
    registerUnlessKnown<KOOGDriver>("OOG");
    if (registerOGRDriver)
        registerOGRDriver();
    else
        registerFromModule("OGR", "KNewOGRDriver");
    if (registerGDALDriver)
        registerGDALDriver();
    else
        registerFromModule("GDAL", "KNewGDALDriver");
}
