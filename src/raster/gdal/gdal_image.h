#pragma once
// The images the GDAL layer draws: a window of the raster that GDAL reads
// and resamples to the output size in one call (so GDAL's overviews serve
// zoomed-out views), turned into red, green and blue by one of four band
// layouts: a palette band, red/green/blue(/alpha) bands, three bands of no
// particular meaning, or one band stretched to grey.

#include <gdal.h>

#include <array>
#include <optional>
#include <vector>

#include "geometry/rect.h"
#include "raster/gdal/gdal_grey_stretch.h"

// A block of raster pixels: columns and rows from (included) and to
// (excluded).
struct KPixelWindow {
    int columnFrom = 0;
    int columnTo = 0;
    int rowFrom = 0;
    int rowTo = 0;

    int width() const { return columnTo - columnFrom; }
    int height() const { return rowTo - rowFrom; }
};

// Pixels of an image: rows from the top, three bytes (red, green, blue) a
// pixel.
struct KRgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The map side of one reading: the layer's extent, the map rectangle read,
// and the output size in pixels.
struct KGDALImageRequest {
    KRect envelope;
    KRect window;
    int width = 0;
    int height = 0;
};

// The pixels of the raster (of rasterWidth x rasterHeight pixels with the
// given envelope) under the map window, each bound truncated. The window is
// kept inside the raster and at least one pixel wide and high, so that a
// view inside a single pixel still reads that pixel.
KPixelWindow KGDALPixelWindow(const KRect& envelope, const KRect& window, int rasterWidth,
                              int rasterHeight);

// How the bands of a raster become red, green and blue.
class KGDALBandLayout {
public:
    enum Kind { Palette, Rgba, ThreeBand, SingleBand };

    // Tries the palette, RGBA, three-band and single-band layouts in this
    // order and answers the first that fits the raster. A palette band that
    // cannot be drawn reports why (warnings 24 and 23) and the others are
    // tried; none when no layout fits.
    static std::optional<KGDALBandLayout> choose(GDALDatasetH dataset,
                                                 const KGDALImageRequest& request);

    Kind kind() const { return m_kind; }
    // Every layout but the palette may be read block by block.
    bool allowsBlocks() const { return m_kind != Palette; }
    // Single band only: use this stretch instead of the one of each window
    // read (a picture built from many windows then has one contrast).
    void setFixedStretch(const KGreyStretch& stretch) { m_fixedStretch = stretch; }

    // Reads the pixel window resampled to width x height into the image.
    // False, with the warning "rasterio error!", when GDAL cannot read it
    // (or the memory cannot be had). The scratch buffer is grown as needed
    // and may be kept by the caller for the next read.
    bool read(GDALDatasetH dataset, const KPixelWindow& window, int width, int height,
              KRgbImage& image, std::vector<unsigned char>& scratch) const;

private:
    explicit KGDALBandLayout(Kind kind) : m_kind(kind) {}

    static std::optional<KGDALBandLayout> choosePalette(GDALDatasetH dataset,
                                                        const KGDALImageRequest& request);
    static std::optional<KGDALBandLayout> chooseRgba(GDALDatasetH dataset,
                                                     const KGDALImageRequest& request);
    static std::optional<KGDALBandLayout> chooseThreeBands(GDALDatasetH dataset,
                                                           const KGDALImageRequest& request);
    static std::optional<KGDALBandLayout> chooseSingleBand(GDALDatasetH dataset);

    // The bytes of the layout's bands for the window, interleaved.
    bool readBands(GDALDatasetH dataset, const KPixelWindow& window, int width, int height,
                   std::vector<unsigned char>& bytes) const;
    void toRgb(const std::vector<unsigned char>& bytes, KRgbImage& image) const;

    Kind m_kind;
    // Bands read, in the order of the interleaved buffer.
    std::vector<int> m_bands;
    // Palette only: red, green and blue of each index.
    std::vector<std::array<unsigned char, 3>> m_palette;
    std::optional<KGreyStretch> m_fixedStretch;
};
