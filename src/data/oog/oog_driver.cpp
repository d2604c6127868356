/*
 * Names the driver and makes its data source from the parameters.
 */
#include "data/oog/oog_driver.h"

#include "data/oog/oog_data_source.h"

const char* KOOGDriver::getName() const {
    return "OOG";
}

KDataSource* KOOGDriver::newDataSource(KParameters* parameters) {
    return new KOOGDataSource(parameters);
}
