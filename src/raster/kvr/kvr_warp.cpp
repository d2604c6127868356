/*
 * Builds the picture of a map window by going backwards from window pixels to file pixels.
 * KKvrWarpWindow converts a coarse grid of window points into file coordinates, and the box and
 * spacing of those points decide which level and tiles are read into one RGB mosaic. Each window
 * pixel then gets its file coordinates by interpolation in the same grid and copies one mosaic
 * pixel, or the transparent colour. The order is fixed: the mosaic cannot be chosen before the
 * grid is converted, and sampling relies on the level and range that the mosaic carries.
 */
#include "raster/kvr/kvr_warp.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "crs/crs_transform.h"
#include "raster/kvr/kvr_data_set.h"

namespace {

// Shared by the sampling, the units per pixel and the interpolation, which must agree on the
// spacing.
constexpr int kGridStep = 8;

// The file's coordinates of every kGridStep-th window pixel centre (and of
// the last column and row), as one batch.
struct SampleGrid {
    int columns = 0;
    int rows = 0;
    std::vector<double> x;
    std::vector<double> y;

    // Works on x or y, which share one row-major layout.
    double at(const std::vector<double>& values, int column, int row) const {
        return values[static_cast<std::size_t>(row) * columns + column];
    }
};

SampleGrid sampleGrid(KCrsTransform& toFile, const KRect& window, int width, int height) {
    // One scale serves both axes, so the window's pixels are taken as square; the window's height
    // is not consulted.
    const double scale = (window.m_right - window.m_left) / width;
    SampleGrid grid;
    // One sample more than the pixels' cells, so that column + 1 exists for the last pixel. A
    // width of 100 gives 99 / 8 + 2 = 14 samples, the last at pixel 104; a width of 1 still gives
    // 2.
    grid.columns = (width - 1) / kGridStep + 2;
    grid.rows = (height - 1) / kGridStep + 2;
    grid.x.resize(static_cast<std::size_t>(grid.columns) * grid.rows);
    grid.y.resize(grid.x.size());
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const std::size_t at = static_cast<std::size_t>(row) * grid.columns + column;
            // The 0.5 puts samples on pixel centres, so a window pixel that falls on a sample
            // needs no interpolation.
            grid.x[at] = window.m_left + (column * kGridStep + 0.5) * scale;
            grid.y[at] = window.m_top - (row * kGridStep + 0.5) * scale;
        }
    }
    // Converted in place: from here on the arrays hold file coordinates.
    toFile.convert(grid.x.data(), grid.y.data(), static_cast<int>(grid.x.size()));
    return grid;
}

// The box of the finite samples, and the file's units per window pixel
// (the largest step between neighbouring samples, per pixel).
bool sampledBox(const SampleGrid& grid, KRect& box, double& unitsPerPixel) {
    // Inverted infinities, so the first finite sample sets all four sides; if there is none, left
    // stays greater than right and the function reports failure.
    double left = HUGE_VAL, bottom = HUGE_VAL, right = -HUGE_VAL, top = -HUGE_VAL;
    unitsPerPixel = 0;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const double x = grid.at(grid.x, column, row);
            const double y = grid.at(grid.y, column, row);
            // Points that have no finite place in the file's system must not stretch the box.
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            left = std::fmin(left, x), right = std::fmax(right, x);
            bottom = std::fmin(bottom, y), top = std::fmax(top, y);
            if (column + 1 < grid.columns && std::isfinite(grid.at(grid.x, column + 1, row))) {
                const double step = std::hypot(grid.at(grid.x, column + 1, row) - x,
                                               grid.at(grid.y, column + 1, row) - y);
                // Neighbouring samples lie kGridStep pixels apart: a step of 40 file units means 5
                // units per pixel. Keeping the largest favours a coarser level where the scale
                // varies over the window.
                unitsPerPixel = std::fmax(unitsPerPixel, step / kGridStep);
            }
        }
    }
    if (left > right || !(unitsPerPixel > 0)) return false;
    // The rectangle takes top before bottom, while selectTiles takes bottom before top.
    box = KRect(left, top, right, bottom);
    return true;
}

// The tiles of one level side by side, as RGB rows from the top.
struct Mosaic {
    int level = 0;
    KKvrTileRange range;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool readMosaic(const KKvrDataSet& dataSet, Mosaic& mosaic, int& tilesRead) {
    const KKvrHeader& header = dataSet.getPyramid().header();
    const int tw = header.tileWidth;
    const int th = header.tileHeight;
    mosaic.width = tw * mosaic.range.columns;
    mosaic.height = th * mosaic.range.rows;
    const std::size_t tileBytes = static_cast<std::size_t>(tw) * th * 3;
    std::vector<unsigned char> tile;
    try {
        mosaic.rgb.assign(static_cast<std::size_t>(mosaic.width) * mosaic.height * 3, 0);
        tile.resize(tileBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int r = 0; r < mosaic.range.rows; ++r) {
        for (int c = 0; c < mosaic.range.columns; ++c) {
            // The buffer is reused, so it is blacked first; whatever a read leaves unfilled then
            // shows black and not the previous tile.
            std::fill(tile.begin(), tile.end(), 0);
            dataSet.readTile(mosaic.level, mosaic.range.firstColumn + c, mosaic.range.firstRow + r,
                             tile.data(), tileBytes);
            ++tilesRead;
            // Stored rows run from the bottom up, pixels blue, green, red.
            for (int stored = 0; stored < th; ++stored) {
                const unsigned char* bgr = &tile[static_cast<std::size_t>(stored) * tw * 3];
                // With tiles 256 high, stored row 0 of the second tile row (r = 1) lands in mosaic
                // row 256 + 255 = 511.
                const int row = r * th + (th - 1 - stored);
                unsigned char* out =
                    &mosaic.rgb[(static_cast<std::size_t>(row) * mosaic.width + c * tw) * 3];
                for (int i = 0; i < tw; ++i) {
                    out[3 * i] = bgr[3 * i + 2];
                    out[3 * i + 1] = bgr[3 * i + 1];
                    out[3 * i + 2] = bgr[3 * i];
                }
            }
        }
    }
    return true;
}

// Red sits in the low byte of the constant, which gives red 1, green 254 and blue 3.
void setTransparent(unsigned char* rgb) {
    rgb[0] = kKvrTransparentColor & 0xff;
    rgb[1] = (kKvrTransparentColor >> 8) & 0xff;
    rgb[2] = (kKvrTransparentColor >> 16) & 0xff;
}

// The file pixel under the file coordinates (x, y), or transparent.
void samplePixel(const KKvrDataSet& dataSet, const Mosaic& mosaic, const KRect& extent, double x,
                 double y, unsigned char* out) {
    // The left and top edges belong to the file, the right and bottom ones do not, so that
    // abutting extents do not both claim an edge. Written as a negated test so that NaN
    // coordinates also end up transparent.
    if (!(x >= extent.m_left && x < extent.m_right && y > extent.m_bottom && y <= extent.m_top)) {
        setTransparent(out);
        return;
    }
    const KKvrPyramid& pyramid = dataSet.getPyramid();
    const double resolution = pyramid.resolution(mosaic.level);
    // Position in pixels from the mosaic's left edge: the distance from the grid's edge less the
    // columns of tiles that were not read. With tiles 256 wide and firstColumn 2, grid pixel 600
    // becomes mosaic pixel 88.
    const double column =
        (x - pyramid.gridLeft(mosaic.level)) / resolution -
        static_cast<double>(pyramid.header().tileWidth) * mosaic.range.firstColumn;
    const double row = (pyramid.gridTop(mosaic.level) - y) / resolution -
                       static_cast<double>(pyramid.header().tileHeight) * mosaic.range.firstRow;
    // Interpolated points can fall just outside the tiles read; this also guards the conversion to
    // an unsigned index below.
    if (!(column >= 0 && row >= 0 && column < mosaic.width && row < mosaic.height)) {
        setTransparent(out);
        return;
    }
    const unsigned char* in = &mosaic.rgb[(static_cast<std::size_t>(row) * mosaic.width +
                                           static_cast<std::size_t>(column)) *
                                          3];
    std::copy(in, in + 3, out);
    // Packed the same way as kKvrTransparentColor. A real pixel of 1, 254, 3 becomes 0, 254, 3 and
    // so stays opaque.
    const std::uint32_t colour = in[0] | (in[1] << 8) | (in[2] << 16);
    if (colour == kKvrTransparentColor) out[0] ^= 1;
}

}  // namespace

bool KKvrWarpWindow(const KKvrDataSet& dataSet, KCrsTransform& toFile, const KRect& window,
                    int width, int height, KKvrWarpedPicture& picture) {
    // The sampling divides by the width and sizes its grid from both sides, so this comes first.
    if (width <= 0 || height <= 0) return false;
    try {
        const SampleGrid grid = sampleGrid(toFile, window, width, height);
        KRect box;
        double unitsPerPixel = 0;
        if (!sampledBox(grid, box, unitsPerPixel)) return false;
        const KKvrPyramid& pyramid = dataSet.getPyramid();
        Mosaic mosaic;
        mosaic.level = pyramid.chooseLevel(unitsPerPixel);
        mosaic.range =
            pyramid.selectTiles(mosaic.level, box.m_left, box.m_bottom, box.m_right, box.m_top);
        // The box can miss the level's grid altogether, in which case there is nothing to read.
        if (mosaic.range.columns < 1 || mosaic.range.rows < 1) return false;
        if (!readMosaic(dataSet, mosaic, picture.tilesRead)) return false;

        const KRect extent = dataSet.getEnvelope();
        picture.width = width;
        picture.height = height;
        picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
        for (int py = 0; py < height; ++py) {
            const int row = py / kGridStep;
            // Weight of the lower sample row: pixel row 13 lies in cell 1 with v = 5 / 8, so it
            // takes 0.375 of sample row 1 and 0.625 of sample row 2.
            const double v = static_cast<double>(py % kGridStep) / kGridStep;
            for (int px = 0; px < width; ++px) {
                const int column = px / kGridStep;
                const double u = static_cast<double>(px % kGridStep) / kGridStep;
                // Bilinear between the four samples around the pixel.
                const auto blend = [&](const std::vector<double>& values) {
                    // A sample that is not finite makes the blended value non-finite too, even at
                    // weight 0, as infinity times 0 is NaN; samplePixel then answers transparent.
                    const double top = grid.at(values, column, row) * (1 - u) +
                                       grid.at(values, column + 1, row) * u;
                    const double bottom = grid.at(values, column, row + 1) * (1 - u) +
                                          grid.at(values, column + 1, row + 1) * u;
                    return top * (1 - v) + bottom * v;
                };
                unsigned char* out = &picture.rgb[(static_cast<std::size_t>(py) * width + px) * 3];
                samplePixel(dataSet, mosaic, extent, blend(grid.x), blend(grid.y), out);
            }
        }
    } catch (const std::bad_alloc&) {
        // The picture may be partly filled by now, its size and tile count included, so callers
        // must go by the result.
        return false;
    }
    return true;
}
