// The one place where the map engine reaches up to the drivers: the map
// control registers them when it is constructed.
#include "map/driver_registration.h"

#include <limits.h>
#include <unistd.h>

#include <memory>
#include <string>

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

// The shared module holding the "OGR" and "GDAL" drivers: where an
// installation puts it, relative to the installed program (programs in
// <prefix>/bin, the module in <prefix>/lib/corvane), else where the build
// puts it. An installed program must not depend on the build folder.
constexpr const char* kInstalledModule = "../lib/corvane/" CORVANE_GDAL_DRIVERS_MODULE_NAME;
constexpr const char* kBuildModule = CORVANE_GDAL_DRIVERS_MODULE;

// The folder of the running program, with its final "/"; empty when the
// system does not tell.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

std::string gdalDriversModule() {
    const std::string folder = programFolder();
    if (!folder.empty()) {
        const std::string installed = folder + kInstalledModule;
        if (access(installed.c_str(), R_OK) == 0) return installed;
    }
    return kBuildModule;
}

template <class Driver>
void registerUnlessKnown(const char* name) {
    if (!findDriver(name)) registerDriver(std::make_unique<Driver>());
}

void registerFromModule(const char* name, const char* entry) {
    if (!findDriver(name))
        registerDriver(std::make_unique<KModuleDriver>(name, gdalDriversModule(), entry));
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
