#pragma once
// KGDALDriver: raster files of every format the linked GDAL library reads
// (GeoTIFF, ERDAS Imagine, PNG with a world file, ...), registered as
// "GDAL". Each file is one raster data set named by its base name.

#include "data/driver.h"

class KGDALDriver : public KDriver {
public:
    const char* getName() const override;

protected:
    KDataSource* newDataSource(KParameters* parameters) override;
};

// Sets GDAL's options "GDAL_FORCE_CACHING" = "YES" and
// "GDAL_FILENAME_IS_UTF8" = "NO", then registers the "GDAL" driver; does
// nothing when a driver of that name is known. GDAL's own format drivers are
// registered when the first raster is opened (KGDALRegisterFormats), since
// registering them all costs about a tenth of a second of start-up.
void registerGDALDriver();

// The entry of the shared module that holds the drivers built on GDAL (see
// data/module_driver.h): sets the options as registerGDALDriver does and
// answers a new "GDAL" driver, owned by the caller.
extern "C" KDriver* KNewGDALDriver();

// Registers GDAL's format drivers (those it loads itself, GeoTIFF and ERDAS
// Imagine among the built-in ones, less its skip list) once per process.
void KGDALRegisterFormats();
