/*
 * Names the memory driver and makes its data sources from the given parameters.
 */
#include "data/memory/memory_driver.h"

#include "data/memory/memory_data_source.h"

const char* KMemoryDriver::getName() const {
    return "MEMORY";
}

KDataSource* KMemoryDriver::newDataSource(KParameters* parameters) {
    return new KMemoryDataSource(parameters);
}
