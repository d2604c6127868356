#include "raster/kvr/kvr_raster_source.h"

#include <memory>

#include "data/raster_data_set.h"

std::optional<KKvrImageSource> KKvrImageSourceOf(const KRasterDataSet& raster) {
    // The source is copied around as a std::function, so the reader is
    // shared between the copies.
    std::shared_ptr<KRasterImageReader> reader = raster.newImageReader();
    if (!reader) return std::nullopt;
    KKvrImageSource source;
    source.extent = raster.getEnvelope();
    source.width = raster.getWidth();
    source.height = raster.getHeight();
    source.read = [reader](int column, int row, int columns, int rows, int outWidth, int outHeight,
                           unsigned char* rgb) {
        return reader->read(column, row, columns, rows, outWidth, outHeight, rgb);
    };
    return source;
}
