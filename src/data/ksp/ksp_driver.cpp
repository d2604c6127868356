/*
 * Answers the name "KSP" and makes a new KKspDataSource for each request.
 */
#include "data/ksp/ksp_driver.h"

#include "data/ksp/ksp_data_source.h"

const char* KKspDriver::getName() const {
    return "KSP";
}

KDataSource* KKspDriver::newDataSource(KParameters* parameters) {
    return new KKspDataSource(parameters);
}
