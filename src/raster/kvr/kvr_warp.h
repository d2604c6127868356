#pragma once
// The picture of a KVR file in another coordinate system than its own: the
// file's pixels under each pixel of a map window, for a map in any system.
//
// The window's pixels are taken back into the file's system through one
// transformation, on a grid of every eighth pixel (in between, the file's
// coordinates are interpolated: a projection bends little over eight
// pixels); the level whose resolution suits the window is read for the
// tiles under it, and each window pixel takes the file pixel under its
// centre. Pixels the file does not cover are transparent.

#include <cstdint>
#include <vector>

#include "geometry/rect.h"

class KCrsTransform;
class KKvrDataSet;

// The colour of the pixels the file does not cover; file pixels of that
// colour are nudged off it.
inline constexpr std::uint32_t kKvrTransparentColor = 0x03fe01;

struct KKvrWarpedPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows from the top
    int tilesRead = 0;
};

// The picture of the map window (width x height pixels); toFile converts
// map coordinates to the file's. False when nothing of the file shows.
bool KKvrWarpWindow(const KKvrDataSet& dataSet, KCrsTransform& toFile, const KRect& window,
                    int width, int height, KKvrWarpedPicture& picture);
