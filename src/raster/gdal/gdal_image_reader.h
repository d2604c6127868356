#pragma once
// KGDALImageReader: pictures of any window of a GDAL raster at any size,
// for whoever builds something out of many windows (the tiles of a KVR
// pyramid). The band layout is chosen once, and a single band gets one grey
// stretch for the whole raster rather than one per window, so that the
// pictures fit together.

#include <memory>
#include <vector>

#include "data/raster_image_reader.h"
#include "raster/gdal/gdal_image.h"

class KGDALDataSet;

class KGDALImageReader : public KRasterImageReader {
public:
    // None when no band layout fits the raster (warning 22, as the layer
    // reports it).
    static std::unique_ptr<KGDALImageReader> open(const KGDALDataSet& dataSet);

    // The whole pixels column..column+columns-1 and row..row+rows-1
    // resampled to outWidth x outHeight, as rows of red, green, blue bytes
    // from the top. False (warning "rasterio error!") when GDAL cannot read
    // them.
    bool read(int column, int row, int columns, int rows, int outWidth, int outHeight,
              unsigned char* rgb) override;

private:
    KGDALImageReader(GDALDatasetH dataset, KGDALBandLayout layout)
        : m_dataset(dataset), m_layout(std::move(layout)) {}

    GDALDatasetH m_dataset;
    KGDALBandLayout m_layout;
    KRgbImage m_image;
    std::vector<unsigned char> m_scratch;
};
