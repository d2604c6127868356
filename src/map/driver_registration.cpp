// The one place where the map engine reaches up to the drivers: the map
// control registers them when it is constructed.
#include "map/driver_registration.h"

#include <memory>

#include "data/data_source.h"
#include "data/driver_registry.h"
#include "data/ksp/ksp_driver.h"
#include "data/memory/memory_driver.h"
#include "data/ogr/ogr_driver.h"
#include "data/oog/oog_driver.h"
#include "data/shape/shape_driver.h"
#include "raster/gdal/gdal_driver.h"
#include "raster/kvr/kvr_driver.h"

namespace {

template <class Driver>
void registerUnlessKnown(const char* name) {
    if (!findDriver(name)) registerDriver(std::make_unique<Driver>());
}

}  // namespace

void registerDefaultDrivers() {
    registerUnlessKnown<KShapeDriver>("SHAPE");
    registerUnlessKnown<KKspDriver>("KSP");
    registerUnlessKnown<KMemoryDriver>("MEMORY");
    registerUnlessKnown<KKvrDriver>("KVR");
    registerUnlessKnown<KOOGDriver>("OOG");
    registerOGRDriver();
    registerGDALDriver();
}
