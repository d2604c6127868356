#pragma once
// KGDALWarpedWindow: the part of a raster that one view shows, warped by
// GDAL into the map's coordinate system at the view's resolution. Only the
// view's window is warped, so the cost of a redraw follows the view, not
// the raster.
//
// The result is an in-memory dataset with the raster's bands (colour
// interpretations and palette kept) and an alpha band that is 0 where the
// raster does not reach, so the band layouts of gdal_image.h read it as
// they read the raster itself.

#include <gdal.h>

#include <memory>
#include <string>

#include "geometry/rect.h"

struct KGDALDatasetCloser {
    void operator()(void* dataset) const { GDALClose(static_cast<GDALDatasetH>(dataset)); }
};
using KGDALDatasetPtr = std::unique_ptr<void, KGDALDatasetCloser>;

// The source raster (whose system is sourceWkt) warped into the window of
// the map (system mapWkt) of width x height pixels; none when GDAL cannot
// relate the two systems or the warp fails.
KGDALDatasetPtr KGDALWarpWindow(GDALDatasetH source, const std::string& sourceWkt,
                                const std::string& mapWkt, const KRect& window, int width,
                                int height);
