#include "raster/gdal/gdal_driver.h"

#include <cpl_conv.h>
#include <gdal.h>

#include <memory>

#include "data/driver_registry.h"
#include "data/gdal_messages/gdal_messages.h"
#include "raster/gdal/gdal_data_source.h"

const char* KGDALDriver::getName() const {
    return "GDAL";
}

KDataSource* KGDALDriver::newDataSource(KParameters* parameters) {
    return new KGDALDataSource(parameters);
}

void registerGDALDriver() {
    if (findDriver("GDAL")) return;
    registerDriver(std::unique_ptr<KDriver>(KNewGDALDriver()));
}

KDriver* KNewGDALDriver() {
    CPLSetConfigOption("GDAL_FORCE_CACHING", "YES");
    CPLSetConfigOption("GDAL_FILENAME_IS_UTF8", "NO");
    // No file opened here reaches the network: remote files look absent and
    // PROJ fetches no grids.
    CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_EXTENSIONS", ".corvane-no-network");
    CPLSetConfigOption("PROJ_NETWORK", "OFF");
    return new KGDALDriver;
}

void KGDALRegisterFormats() {
    // GDALAllRegister loads the plug-in drivers, registers every built-in
    // one and then applies GDAL_SKIP, which is the whole registration the
    // layer needs; the static makes it happen once.
    static const bool registered = [] {
        KRouteGDALMessages();
        GDALAllRegister();
        return true;
    }();
    (void)registered;
}
