/*
 * Gives raster data sources their shared constructor and type number, 2.
 */
#include "data/raster_data_source.h"

KRasterDataSource::KRasterDataSource(const char* className, KParameters* parameters)
    : KDataSource(className, parameters) {}

int KRasterDataSource::getType() const {
    return 2;
}
