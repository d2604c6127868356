#pragma once
// KRasterDataSource: the base of raster data sources.

#include "data/data_source.h"

class KRasterDataSource : public KDataSource {
public:
    int getType() const override;

protected:
    KRasterDataSource(const char* className, KParameters* parameters);
};
