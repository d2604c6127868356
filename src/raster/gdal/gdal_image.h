#pragma once
// The images the GDAL layer draws: a window of the raster that GDAL reads
// and resamples to the output size in one call (so GDAL's overviews serve
// zoomed-out views), turned into red, green and blue by one of four band
// layouts: a palette band, red/green/blue(/alpha) bands, three bands of no
// particular meaning, or one band stretched to grey.

#include <gdal.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/rect.h"
#include "raster/gdal/gdal_grey_stretch.h"
#include "symbols/surface.h"

// Numbers of the warnings the GDAL layer reports through KCPError.
enum KGDALWarning {
    KGDALW_NoLayout = 22,
    KGDALW_PaletteType = 23,
    KGDALW_PaletteTable = 24,
    KGDALW_Read = 25,
    KGDALW_Warp = 26
};

// The raster pixels under a map window. The window's edges seldom fall on
// pixel edges: x, y, columns and rows keep the fractions (in pixels from the
// raster's top-left corner), so that GDAL resamples exactly the window and
// every raster pixel is drawn where it lies, however far the view zooms in.
// The whole columns and rows under the window, from (included) to
// (excluded), each bound truncated, are what the trace reports.
struct KPixelWindow {
    double x = 0.0;
    double y = 0.0;
    double columns = 0.0;
    double rows = 0.0;
    int columnFrom = 0;
    int columnTo = 0;
    int rowFrom = 0;
    int rowTo = 0;

    // The window of whole pixels.
    static KPixelWindow whole(int column, int row, int columns, int rows);
};

// The colour transparent pixels of a picture carry, so that drawing it
// with this colour left out shows the layers below: an opaque pixel of the
// same colour is drawn a shade of blue off.
inline constexpr unsigned char kGDALTransparentRgb[3] = {1, 254, 3};
inline constexpr std::uint32_t kGDALTransparentColor = 0x03fe01;

// Pixels of an image: rows from the top, three bytes (red, green, blue) a
// pixel. Pixels whose band value is the band's nodata value, or whose alpha
// is 0, are transparent: they carry kGDALTransparentRgb and a 0 in opaque.
struct KRgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // One entry a pixel, 0 for a transparent one; empty when the layout
    // has no transparency.
    std::vector<unsigned char> opaque;
    bool hasTransparency = false;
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
// given envelope) under the map window, kept inside the raster.
KPixelWindow KGDALPixelWindow(const KRect& envelope, const KRect& window, int rasterWidth,
                              int rasterHeight);

// How the bands of a raster become red, green and blue. A single band (with
// an alpha band or not) and a palette band are read at their own type; the
// colour bands as bytes.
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
    // Reads only the part (in output pixels) of the width x height picture
    // of the window, as the whole read would show it there, so that
    // pictures read part by part line up with the one read at once.
    bool readPart(GDALDatasetH dataset, const KPixelWindow& window, int width, int height,
                  const KPixelBox& part, KRgbImage& image,
                  std::vector<unsigned char>& scratch) const;

private:
    explicit KGDALBandLayout(Kind kind) : m_kind(kind) {}

    static std::optional<KGDALBandLayout> choosePalette(GDALDatasetH dataset,
                                                        const KGDALImageRequest& request);
    static std::optional<KGDALBandLayout> chooseRgba(GDALDatasetH dataset,
                                                     const KGDALImageRequest& request);
    static std::optional<KGDALBandLayout> chooseThreeBands(GDALDatasetH dataset,
                                                           const KGDALImageRequest& request);
    static std::optional<KGDALBandLayout> chooseSingleBand(GDALDatasetH dataset);

    // The layout's bands for the window, interleaved, as values of the
    // given type (GDT_Byte or GDT_Float64) in the buffer.
    bool readBands(GDALDatasetH dataset, const KPixelWindow& window, int width, int height,
                   GDALDataType type, void* buffer) const;
    // Whether the layout reads real values (single band, palette) instead
    // of bytes.
    bool readsValues() const { return m_kind == SingleBand || m_kind == Palette; }
    void toRgb(const std::vector<unsigned char>& bytes, KRgbImage& image) const;
    void valuesToRgb(const std::vector<double>& values, KRgbImage& image) const;
    bool isTransparentValue(double value) const;

    Kind m_kind;
    // Bands read, in the order of the interleaved buffer.
    std::vector<int> m_bands;
    // Palette only: red, green and blue of each index.
    std::vector<std::array<unsigned char, 3>> m_palette;
    std::optional<KGreyStretch> m_fixedStretch;
    // The value band's nodata value, when it has one.
    std::optional<double> m_noData;
    // Whether the last band read is an alpha band (Rgba, or a single band
    // with its alpha).
    bool m_hasAlpha = false;
};
