#pragma once
// KOGRDriver: vector files of every format the linked GDAL/OGR library
// reads (the desktop program opens MapInfo TAB and DXF files with it),
// registered as "OGR". Each file is a read-only data set showing its first
// layer.

#include "data/driver.h"

class KOGRDriver : public KDriver {
public:
    const char* getName() const override;

protected:
    KDataSource* newDataSource(KParameters* parameters) override;
};

// Tells OGR to read DXF and shapefile texts as UTF-8 (again on every call:
// any code in the process may have changed the options since), then
// registers the "OGR" driver unless a driver of that name is known. OGR's
// own format drivers are registered when the first file is opened, since
// registering them all costs about a tenth of a second.
void registerOGRDriver();

// The entry of the shared module that holds the drivers built on GDAL (see
// data/module_driver.h): sets the encodings as registerOGRDriver does and
// answers a new "OGR" driver, owned by the caller.
extern "C" KDriver* KNewOGRDriver();
