#pragma once
// KRasterDataSet: the base of raster data sets.

#include <memory>

#include "data/data_set.h"
#include "data/raster_image_reader.h"
#include "geometry/rect.h"

class KCoordinateReferenceSystem;

class KRasterDataSet : public KDataSet {
public:
    // Raster size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;

    // Number of bands the file stores.
    virtual int getBandCount() const = 0;
    // The raster's extent in its own coordinates.
    virtual KRect getEnvelope() const = 0;
    // A reader of pictures of the raster's windows, or none when the
    // format offers none or the bands make no picture (the reason goes
    // through KCPError). The reader uses the set, which must outlive it.
    virtual std::unique_ptr<KRasterImageReader> newImageReader() const { return nullptr; }
    // The raster's coordinate system; none when it has none the engine
    // reads.
    virtual const KCoordinateReferenceSystem* getCRS() const { return nullptr; }

protected:
    using KDataSet::KDataSet;
};
