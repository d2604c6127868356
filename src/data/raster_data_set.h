#pragma once
// KRasterDataSet: the base of raster data sets.

#include "data/data_set.h"

class KRasterDataSet : public KDataSet {
public:
    // Raster size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;

protected:
    using KDataSet::KDataSet;
};
