#pragma once
// KKvrPyramid: the header and level table of a KVR file, and where things
// lie in the file and on the map.
//
// A KVR file holds one image at several resolutions (levels), each cut into
// tiles of tw x th pixels stored as raw 24-bit pixels:
//
//   offset 0    32 bytes        not interpreted
//          32   4 doubles       extent: minimum x, minimum y, maximum x, maximum y
//          64   3 ints          tile width tw, tile height th, number of levels L
//          76   4 bytes         not interpreted
//          80   double          resolution r0 of the finest level (map units per pixel)
//          88   2 ints          bytes per stored tile B, palette entries P
//          96   3 x P bytes     palette (kept, not drawn)
//          96 + 3P              L pairs of ints: tiles across and down of each level
//          96 + 3P + 8L         the tiles, level 0 first
//
// All numbers are little-endian. Level L - 1 is the finest; level i has the
// resolution r0 * 2^(L - 1 - i). A level's tiles are stored row by row from
// the top row, each row from the left; inside a tile the rows of tw blue,
// green, red pixels run from the bottom row up. Each level's grid of tiles
// is centred on the centre of the extent.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

inline constexpr int kKvrHeaderSize = 96;
// The largest side of a tile, in pixels. Larger tiles are no KVR file's: a
// tile is read whole into memory for any view that meets it, and no view
// needs more than a few of this size.
inline constexpr int kKvrMaxTileSide = 4096;

struct KKvrHeader {
    double minx = 0.0;
    double miny = 0.0;
    double maxx = 0.0;
    double maxy = 0.0;
    int tileWidth = 0;
    int tileHeight = 0;
    int levelCount = 0;
    double resolution = 0.0;
    int tileBytes = 0;
    int paletteCount = 0;
};

// Tiles across (nx) and down (ny) of one level.
struct KKvrLevel {
    int across = 0;
    int down = 0;
};

// The tiles of one level that meet a view: columns from firstColumn, rows
// from firstRow.
struct KKvrTileRange {
    int firstColumn = 0;
    int firstRow = 0;
    int columns = 0;
    int rows = 0;
};

class KKvrPyramid {
public:
    // The header as it stands in the file's first 96 bytes, and back.
    static KKvrHeader parseHeader(const unsigned char* bytes);
    static void formatHeader(const KKvrHeader& header, unsigned char* bytes);

    // Reads the header, palette and level table of the open file and checks
    // them against the file's size: positive tile sizes and counts, tiles
    // that fit their stored size, and every level's tiles inside the file.
    // Nothing larger than the file is allocated. None when a read comes up
    // short or a value cannot be right.
    static std::optional<KKvrPyramid> read(std::FILE* file);
    // The pyramid a writer lays out: no palette, the levels (coarsest
    // first) as given, the tiles right after the level table.
    static KKvrPyramid layOut(const KKvrHeader& header, std::vector<KKvrLevel> levels);

    const KKvrHeader& header() const { return m_header; }
    const std::vector<KKvrLevel>& levels() const { return m_levels; }
    const std::vector<unsigned char>& palette() const { return m_palette; }

    // Map units per pixel of the level.
    double resolution(int level) const;
    // Left and top edges of the level's tile grid.
    double gridLeft(int level) const;
    double gridTop(int level) const;
    // Where tile (x, y) of the level starts in the file.
    std::int64_t tileOffset(int level, int x, int y) const;

    // The first level, from the coarsest, whose resolution is at most the
    // scale (within 1e-13); the finest when there is none.
    int chooseLevel(double scale) const;
    // The tiles of the level that meet the view (left, bottom, right, top).
    KKvrTileRange selectTiles(int level, double left, double bottom, double right,
                              double top) const;

private:
    KKvrHeader m_header;
    std::vector<KKvrLevel> m_levels;
    std::vector<unsigned char> m_palette;
    // Offset of the first tile of each level.
    std::vector<std::int64_t> m_levelStarts;
};
