#pragma once
// KVR files for the tests: written byte by byte from a description that a
// test may bend to make a broken file, and built by the writer from a real
// raster read through the GDAL driver.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kcp/kref.h"
#include "raster/gdal/gdal_driver.h"
#include "raster/kvr/kvr_data_set.h"
#include "raster/kvr/kvr_data_source.h"
#include "raster/kvr/kvr_driver.h"
#include "raster/kvr/kvr_writer.h"

// A KVR file as its parts. Every tile is filled with one colour, which
// tileColour gives for (level, x, y).
struct KvrFileParts {
    double minx = 0.0, miny = 0.0, maxx = 64.0, maxy = 64.0;
    int tileWidth = 16;
    int tileHeight = 16;
    double resolution = 1.0;
    // Bytes per tile; 0 means tileWidth * tileHeight * 3.
    int tileBytes = 0;
    std::string palette;
    // Tiles across and down of each level, coarsest first.
    std::vector<std::array<int, 2>> levels = {{1, 1}, {2, 2}, {4, 4}};
    // Values written in place of the true counts when set.
    std::optional<int> levelCountOverride;
    std::optional<int> paletteCountOverride;

    std::string bytes() const;
};

// The colour of every pixel of tile (x, y) of the level: red, green, blue.
std::array<unsigned char, 3> tileColour(int level, int x, int y);
// The same as the surface answers it (0x00BBGGRR).
std::uint32_t tileColourPixel(int level, int x, int y);

// The tiles of the level whose rectangle meets the view (edges included),
// counted one by one from the header's extent, tile size, resolution and
// level table.
int tilesMeeting(const KKvrPyramid& pyramid, int level, const KRect& view);

// A KVR source on a folder from a driver of the test's own.
KKvrDataSource* kvrSource(KKvrDriver& driver, const std::string& folder);

// The writer's image source on a raster opened through the GDAL driver.
KKvrImageSource gdalImageSource(const std::string& path);
