#include "data/ogr/ogr_driver.h"

#include <cpl_conv.h>

#include <memory>

#include "data/driver_registry.h"
#include "data/ogr/ogr_data_source.h"

const char* KOGRDriver::getName() const {
    return "OGR";
}

KDataSource* KOGRDriver::newDataSource(KParameters* parameters) {
    return new KOGRDataSource(parameters);
}

void registerOGRDriver() {
    CPLSetConfigOption("DXF_ENCODING", "UTF-8");
    CPLSetConfigOption("SHAPE_ENCODING", "UTF-8");
    if (!findDriver("OGR")) registerDriver(std::make_unique<KOGRDriver>());
}
