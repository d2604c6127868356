/*
 * Makes the engine's OGR driver available, either through the driver registry or as a new object
 * handed to the caller. Both entries set the GDAL options before they create a driver.
 */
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

namespace {

// CPLSetConfigOption acts on the whole process, not on one thread or data source.
void setTextEncodings() {
    CPLSetConfigOption("DXF_ENCODING", "UTF-8");
    CPLSetConfigOption("SHAPE_ENCODING", "UTF-8");
    // No file opened here reaches the network (see the GDAL driver).
    CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_EXTENSIONS", ".corvane-no-network");
    CPLSetConfigOption("PROJ_NETWORK", "OFF");
}

}  // namespace

void registerOGRDriver() {
    setTextEncodings();
    if (!findDriver("OGR")) registerDriver(std::make_unique<KOGRDriver>());
}

KDriver* KNewOGRDriver() {
    setTextEncodings();
    return new KOGRDriver;
}
