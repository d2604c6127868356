/*
 * Turns a file's header and level table into an index that tells which level suits a scale, which
 * tiles meet a view and at which byte a tile starts. An instance comes from read, which checks an
 * existing file, or from layOut, which computes the positions for a file about to be written; both
 * fill the level table and the start offsets that the queries rely on. For drawing, chooseLevel
 * comes first, its level goes to selectTiles, and tileOffset places the chosen tiles. The queries
 * index straight into the tables, so levels and tiles must be in range.
 */
#include "raster/kvr/kvr_pyramid.h"

#include <cmath>
#include <cstring>
#include <new>

#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"

namespace {

// Absolute, not relative: it is added to scales and to map coordinates alike, so that rounding
// does not turn an equality into a miss.
constexpr double kTolerance = 1e-13;

bool isFinite(double value) {
    return std::isfinite(value);
}

// Values that no file of any size can hold.
bool isPlausible(const KKvrHeader& h) {
    // Later steps divide by these values or size tables with them, so zero is refused except for
    // the palette. A stored tile may be larger than its pixels but not smaller: 256 x 256 pixels
    // need 196608 bytes, and 196607 / 3 = 65535 falls short of 65536.
    if (h.tileWidth < 1 || h.tileHeight < 1 || h.levelCount < 1 || h.tileBytes < 1 ||
        h.paletteCount < 0) {
        return false;
    }
    // A tile's pixels must fit its stored size; both sides are below 2^31,
    // so their product cannot overflow, three times it could.
    if (std::int64_t{h.tileWidth} * h.tileHeight > h.tileBytes / 3) return false;
    return isFinite(h.minx) && isFinite(h.miny) && isFinite(h.maxx) && isFinite(h.maxy) &&
           isFinite(h.resolution) && h.resolution > 0.0;
}

}  // namespace

// Needs kKvrHeaderSize readable bytes and checks no value; read does that afterwards.
KKvrHeader KKvrPyramid::parseHeader(const unsigned char* bytes) {
    KKvrHeader header;
    header.minx = KCPGetDoubleLE(bytes + 32);
    header.miny = KCPGetDoubleLE(bytes + 40);
    header.maxx = KCPGetDoubleLE(bytes + 48);
    header.maxy = KCPGetDoubleLE(bytes + 56);
    header.tileWidth = KCPGetInt32LE(bytes + 64);
    header.tileHeight = KCPGetInt32LE(bytes + 68);
    header.levelCount = KCPGetInt32LE(bytes + 72);
    header.resolution = KCPGetDoubleLE(bytes + 80);
    header.tileBytes = KCPGetInt32LE(bytes + 88);
    header.paletteCount = KCPGetInt32LE(bytes + 92);
    return header;
}

// Bytes 0 to 31 and 76 to 79 are left as they are, so the caller must have filled them beforehand.
void KKvrPyramid::formatHeader(const KKvrHeader& header, unsigned char* bytes) {
    KCPPutDoubleLE(bytes + 32, header.minx);
    KCPPutDoubleLE(bytes + 40, header.miny);
    KCPPutDoubleLE(bytes + 48, header.maxx);
    KCPPutDoubleLE(bytes + 56, header.maxy);
    KCPPutInt32LE(bytes + 64, header.tileWidth);
    KCPPutInt32LE(bytes + 68, header.tileHeight);
    KCPPutInt32LE(bytes + 72, header.levelCount);
    KCPPutDoubleLE(bytes + 80, header.resolution);
    KCPPutInt32LE(bytes + 88, header.tileBytes);
    KCPPutInt32LE(bytes + 92, header.paletteCount);
}

std::optional<KKvrPyramid> KKvrPyramid::read(std::FILE* file) {
    const std::int64_t size = KCPFileLength(file);
    unsigned char bytes[kKvrHeaderSize];
    if (size < kKvrHeaderSize || !KCPReadAt(file, 0, bytes, sizeof bytes)) {
        return std::nullopt;
    }
    KKvrPyramid pyramid;
    KKvrHeader& h = pyramid.m_header;
    h = parseHeader(bytes);
    if (!isPlausible(h)) return std::nullopt;

    // Widened before multiplying, since the counts come from the file and may be close to 2^31.
    const std::int64_t tableStart = kKvrHeaderSize + std::int64_t{3} * h.paletteCount;
    const std::int64_t tilesStart = tableStart + std::int64_t{8} * h.levelCount;
    // Must precede the allocations: it bounds both counts by the file's real size.
    if (tilesStart > size) return std::nullopt;
    std::vector<unsigned char> table;
    try {
        pyramid.m_palette.resize(static_cast<std::size_t>(3) * h.paletteCount);
        table.resize(static_cast<std::size_t>(8) * h.levelCount);
        pyramid.m_levels.resize(h.levelCount);
        pyramid.m_levelStarts.resize(h.levelCount);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!pyramid.m_palette.empty() &&
        !KCPReadAt(file, kKvrHeaderSize, pyramid.m_palette.data(), pyramid.m_palette.size())) {
        return std::nullopt;
    }
    if (!KCPReadAt(file, tableStart, table.data(), table.size())) return std::nullopt;

    // Every level's tiles must lie inside the file: the counts are checked
    // against the bytes that remain before they are multiplied.
    std::int64_t position = tilesStart;
    for (int i = 0; i < h.levelCount; ++i) {
        KKvrLevel& level = pyramid.m_levels[i];
        level.across = KCPGetInt32LE(&table[8 * i]);
        level.down = KCPGetInt32LE(&table[8 * i + 4]);
        if (level.across < 1 || level.down < 1) return std::nullopt;
        const std::int64_t tiles = std::int64_t{level.across} * level.down;
        // Dividing avoids the overflow that tiles * tileBytes could cause. With 1000000 bytes left
        // and tiles of 196608 bytes, 5 fit, so a level of 2 x 3 is refused. Passing this test also
        // keeps position from going beyond size for the next level.
        if (tiles > (size - position) / h.tileBytes) return std::nullopt;
        pyramid.m_levelStarts[i] = position;
        position += tiles * h.tileBytes;
    }
    return pyramid;
}

KKvrPyramid KKvrPyramid::layOut(const KKvrHeader& header, std::vector<KKvrLevel> levels) {
    KKvrPyramid pyramid;
    pyramid.m_header = header;
    // The counts in the given header are ignored; the level count has to be taken before the
    // vector is moved from.
    pyramid.m_header.levelCount = static_cast<int>(levels.size());
    pyramid.m_header.paletteCount = 0;
    pyramid.m_levels = std::move(levels);
    std::int64_t position = kKvrHeaderSize + std::int64_t{8} * pyramid.m_header.levelCount;
    for (const KKvrLevel& level : pyramid.m_levels) {
        pyramid.m_levelStarts.push_back(position);
        position += std::int64_t{level.across} * level.down * header.tileBytes;
    }
    return pyramid;
}

double KKvrPyramid::resolution(int level) const {
    // Scaling by a power of two: with 4 levels and a finest resolution of 0.5, level 0 gives 0.5 *
    // 2^3 = 4 and level 3 gives 0.5.
    return std::ldexp(m_header.resolution, m_header.levelCount - 1 - level);
}

double KKvrPyramid::gridLeft(int level) const {
    const double centre = (m_header.minx + m_header.maxx) / 2;
    // The grid is a whole number of tiles and may overhang the extent. For an extent from 0 to
    // 1000, 4 tiles of 256 pixels at resolution 1 span 1024 units, so the left edge is 500 - 512 =
    // -12.
    return centre - resolution(level) * m_header.tileWidth * m_levels[level].across / 2;
}

double KKvrPyramid::gridTop(int level) const {
    const double centre = (m_header.miny + m_header.maxy) / 2;
    return centre + resolution(level) * m_header.tileHeight * m_levels[level].down / 2;
}

std::int64_t KKvrPyramid::tileOffset(int level, int x, int y) const {
    // Row-major: in a level 4 tiles across, tile (1, 2) has index 1 + 2 * 4 = 9.
    const std::int64_t index = x + std::int64_t{y} * m_levels[level].across;
    return m_levelStarts[level] + index * m_header.tileBytes;
}

int KKvrPyramid::chooseLevel(double scale) const {
    // Resolutions halve from one level to the next, so the first match is the coarsest that is
    // fine enough. With resolutions 4, 2 and 1, a scale of 3 gives level 1, and 0.5 falls through
    // to level 2.
    for (int i = 0; i < m_header.levelCount; ++i) {
        if (scale >= resolution(i) - kTolerance) return i;
    }
    return m_header.levelCount - 1;
}

KKvrTileRange KKvrPyramid::selectTiles(int level, double left, double bottom, double right,
                                       double top) const {
    const KKvrLevel& grid = m_levels[level];
    const double tileX = resolution(level) * m_header.tileWidth;
    const double tileY = resolution(level) * m_header.tileHeight;
    const double gx = gridLeft(level);
    const double gy = gridTop(level);
    KKvrTileRange range;

    // Skips columns that end left of the view, then counts those that start before its right edge.
    // With the grid at 0 and tiles 256 wide, a view from 300 to 600 gives first column 1 and 2
    // columns. A tile that only touches the view counts; a view beside the grid yields 0 columns.
    int x = 0;
    while (x < grid.across && gx + tileX * (x + 1) < left - kTolerance) ++x;
    range.firstColumn = x;
    while (x < grid.across && gx + tileX * x <= right + kTolerance) ++x;
    range.columns = x - range.firstColumn;

    // The same walk from the top down: y falls as the row number grows, so the comparisons are
    // reversed.
    int y = 0;
    while (y < grid.down && gy - tileY * (y + 1) > top + kTolerance) ++y;
    range.firstRow = y;
    while (y < grid.down && gy - tileY * y >= bottom - kTolerance) ++y;
    range.rows = y - range.firstRow;
    return range;
}
