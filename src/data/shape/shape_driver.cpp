/*
 * Names the driver and creates its data source from the caller's parameters.
 */
#include "data/shape/shape_driver.h"

#include "data/shape/shape_data_source.h"

const char* KShapeDriver::getName() const {
    return "SHAPE";
}

KDataSource* KShapeDriver::newDataSource(KParameters* parameters) {
    return new KShapeDataSource(parameters);
}
