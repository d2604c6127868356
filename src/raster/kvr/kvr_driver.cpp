/*
 * Names the format and creates its data source from the given parameters.
 */
#include "raster/kvr/kvr_driver.h"

#include "raster/kvr/kvr_data_source.h"

const char* KKvrDriver::getName() const {
    return "KVR";
}

KDataSource* KKvrDriver::newDataSource(KParameters* parameters) {
    return new KKvrDataSource(parameters);
}
