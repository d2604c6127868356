#pragma once
// The image a KVR pyramid is built from, taken from a raster data set of any
// format that offers an image reader (see raster_data_set.h).

#include <optional>

#include "raster/kvr/kvr_writer.h"

class KRasterDataSet;

// The raster's extent, size and windows; none when the raster offers no
// reader or its bands make no picture. The source reads through the set,
// which must outlive it.
std::optional<KKvrImageSource> KKvrImageSourceOf(const KRasterDataSet& raster);
