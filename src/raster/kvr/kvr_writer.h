#pragma once
// Writes a KVR pyramid (see kvr_pyramid.h) from any image that can be read
// window by window: the finest level has the image's own resolution (the
// finer of its two pixel sizes), each coarser level half the one before,
// down to a level of a single tile unless a number of levels is asked for.
//
// The finest level takes each tile pixel from the image pixel under its
// centre; a level grid offset by half a pixel (the grids are centred on the
// extent) puts the centres on pixel edges, where the pixel above and to the
// left is taken, which is the pixel the reader shows there. Coarser levels
// let the image reader resample a window of the image to the tile.
//
// The file is written under a temporary name in the target's folder and
// renamed over the target only when complete.

#include <functional>

#include "geometry/rect.h"

struct KKvrImageSource {
    // Extent of the image in map units, and its size in pixels.
    KRect extent;
    int width = 0;
    int height = 0;
    // Reads the pixels columns column..column+columns-1 and rows
    // row..row+rows-1, resampled to outWidth x outHeight, as rows from the
    // top of red, green, blue bytes. False when they cannot be read.
    std::function<bool(int column, int row, int columns, int rows, int outWidth, int outHeight,
                       unsigned char* rgb)>
        read;
};

// The default limit of a pyramid's file: 4 GiB.
constexpr long double kKvrDefaultMaxBytes = 4.0L * 1024 * 1024 * 1024;

struct KKvrWriteOptions {
    // Tiles are tileSize x tileSize pixels (1 to 4096).
    int tileSize = 256;
    // Number of levels (1 to 30); 0 goes down to a level of one tile.
    int levels = 0;
    // The largest file the pyramid may make; one larger is refused before
    // a byte is written. Tiles are square and stored whole, so a thin image
    // (a strip of 100000 x 1 pixels) makes a file thousands of times its
    // own size.
    long double maxBytes = kKvrDefaultMaxBytes;
};

// Writes the pyramid of the image to path. False, with the reason through
// KCPError, when the options or the image are unusable, a read fails or the
// file cannot be written; the target is then left as it was.
bool KWriteKvrFile(const KKvrImageSource& source, const char* path,
                   const KKvrWriteOptions& options);
