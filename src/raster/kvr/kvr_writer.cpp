#include "raster/kvr/kvr_writer.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "kcp/kcp_error.h"
#include "kcp/kcp_temporary_files.h"
#include "kcp/kcp_text.h"
#include "raster/kvr/kvr_pyramid.h"

namespace {

constexpr int kMaxLevels = 30;
// How close (in image pixels) a tile pixel's centre must come to a pixel
// edge to count as lying on it.
constexpr double kEdgeTolerance = 1e-6;
constexpr char kIdentification[] = "Corvane KVR tiled raster pyramid";

void fail(const char* format, const char* detail) {
    KCPError(KCE_Failure, KCPE_AppDefined, format, detail);
}

// Pixels needed to cover a length at a resolution; a length that is a whole
// number of pixels but for rounding needs no extra one. Lengths beyond any
// level table's reach (an image whose two pixel sizes are worlds apart)
// answer INT64_MAX.
std::int64_t pixelsCovering(double length, double resolution) {
    const double pixels = std::ceil(length / resolution - 1e-9);
    if (!(pixels < 1e15)) return INT64_MAX;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(pixels));
}

// Tiles across and down of each level, coarsest first.
std::vector<KKvrLevel> planLevels(const KRect& extent, double finest, int tileSize, int wanted) {
    std::vector<KKvrLevel> levels;
    for (int step = 0; step < kMaxLevels; ++step) {
        const double resolution = std::ldexp(finest, step);
        // Tiles to cover the pixels (at least one pixel, so no overflow).
        const std::int64_t across =
            (pixelsCovering(extent.m_right - extent.m_left, resolution) - 1) / tileSize + 1;
        const std::int64_t down =
            (pixelsCovering(extent.m_top - extent.m_bottom, resolution) - 1) / tileSize + 1;
        // No level table can count that many tiles.
        if (across > INT32_MAX || down > INT32_MAX) return {};
        levels.push_back(KKvrLevel{static_cast<int>(across), static_cast<int>(down)});
        const bool single = across == 1 && down == 1;
        if (wanted > 0 ? static_cast<int>(levels.size()) == wanted : single) break;
    }
    std::reverse(levels.begin(), levels.end());
    return levels;
}

// Bytes the file will take: header, level table and every tile. Counted in
// long double, as the pyramid of a thin image over a square extent can
// count more than 64 bits hold.
long double pyramidBytes(const std::vector<KKvrLevel>& levels, int tileBytes) {
    long double bytes = kKvrHeaderSize + 8.0L * static_cast<long double>(levels.size());
    for (const KKvrLevel& level : levels) {
        bytes += static_cast<long double>(level.across) * level.down * tileBytes;
    }
    return bytes;
}

// Bytes free to this process on the file system of the folder that will
// hold path; none when that cannot be asked.
std::optional<long double> freeBytesBeside(const char* path) {
    const std::optional<std::string> folder = KCPPathDirectory(path);
    struct statvfs status;
    if (!folder || ::statvfs(folder->c_str(), &status) != 0) return std::nullopt;
    return static_cast<long double>(status.f_bavail) * status.f_frsize;
}

// The image pixel under a tile pixel's centre at position (in image
// pixels); a centre on an edge takes the pixel before the edge.
int pixelUnder(double position) {
    const double index = std::ceil(position - kEdgeTolerance) - 1;
    return static_cast<int>(std::clamp(index, -1.0, 1073741824.0));
}

// The span of tile pixels whose image pixel lies inside the image: first and
// last position in pixels, none when no tile pixel does.
bool insideSpan(const std::vector<int>& pixels, int limit, int& first, int& last) {
    first = -1;
    for (int i = 0; i < static_cast<int>(pixels.size()); ++i) {
        if (pixels[i] < 0 || pixels[i] >= limit) continue;
        if (first < 0) first = i;
        last = i;
    }
    return first >= 0;
}

class PyramidWriter {
public:
    PyramidWriter(const KKvrImageSource& source, const KKvrPyramid& pyramid, std::FILE* file)
        : m_source(source), m_pyramid(pyramid), m_file(file) {}

    bool writeHeader();
    bool writeTiles();

private:
    bool writeTile(int level, int x, int y);
    // The image pixel (column or row) under each tile pixel of a tile edge.
    std::vector<int> underTile(double start, double step, double origin, double pixelSize,
                               double direction, int count) const;

    const KKvrImageSource& m_source;
    const KKvrPyramid& m_pyramid;
    std::FILE* m_file;
    std::vector<unsigned char> m_read;
    std::vector<unsigned char> m_tile;
};

bool PyramidWriter::writeHeader() {
    unsigned char header[kKvrHeaderSize] = {};
    std::memcpy(header, kIdentification, sizeof kIdentification - 1);
    KKvrPyramid::formatHeader(m_pyramid.header(), header);
    if (std::fwrite(header, 1, sizeof header, m_file) != sizeof header) return false;
    for (const KKvrLevel& level : m_pyramid.levels()) {
        const std::int32_t counts[2] = {level.across, level.down};
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<unsigned char>(counts[i / 4] >> (8 * (i % 4)));
        if (std::fwrite(bytes, 1, sizeof bytes, m_file) != sizeof bytes) return false;
    }
    return true;
}

bool PyramidWriter::writeTiles() {
    const KKvrHeader& header = m_pyramid.header();
    try {
        m_tile.resize(static_cast<std::size_t>(header.tileBytes));
        m_read.resize(m_tile.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int level = 0; level < header.levelCount; ++level) {
        const KKvrLevel& grid = m_pyramid.levels()[level];
        for (int y = 0; y < grid.down; ++y) {
            for (int x = 0; x < grid.across; ++x) {
                if (!writeTile(level, x, y)) return false;
            }
        }
    }
    return true;
}

std::vector<int> PyramidWriter::underTile(double start, double step, double origin,
                                          double pixelSize, double direction, int count) const {
    std::vector<int> pixels(count);
    for (int i = 0; i < count; ++i) {
        const double centre = start + direction * (i + 0.5) * step;
        pixels[i] = pixelUnder(direction * (centre - origin) / pixelSize);
    }
    return pixels;
}

bool PyramidWriter::writeTile(int level, int x, int y) {
    const KKvrHeader& header = m_pyramid.header();
    const int size = header.tileWidth;
    const double resolution = m_pyramid.resolution(level);
    const KRect& extent = m_source.extent;
    const double pixelWidth = (extent.m_right - extent.m_left) / m_source.width;
    const double pixelHeight = (extent.m_top - extent.m_bottom) / m_source.height;
    const double left = m_pyramid.gridLeft(level) + resolution * size * x;
    const double top = m_pyramid.gridTop(level) - resolution * size * y;
    const std::vector<int> columns =
        underTile(left, resolution, extent.m_left, pixelWidth, 1.0, size);
    const std::vector<int> rows = underTile(top, resolution, extent.m_top, pixelHeight, -1.0, size);

    std::fill(m_tile.begin(), m_tile.end(), 0);
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    if (insideSpan(columns, m_source.width, firstColumn, lastColumn) &&
        insideSpan(rows, m_source.height, firstRow, lastRow)) {
        const int outWidth = lastColumn - firstColumn + 1;
        const int outHeight = lastRow - firstRow + 1;
        if (!m_source.read(columns[firstColumn], rows[firstRow],
                           columns[lastColumn] - columns[firstColumn] + 1,
                           rows[lastRow] - rows[firstRow] + 1, outWidth, outHeight,
                           m_read.data())) {
            return false;
        }
        // Tile pixels beyond the image repeat its edge; rows are stored from
        // the bottom, pixels as blue, green, red.
        for (int row = 0; row < size; ++row) {
            const int sourceRow = std::clamp(row, firstRow, lastRow) - firstRow;
            unsigned char* out = &m_tile[static_cast<std::size_t>(size - 1 - row) * size * 3];
            for (int column = 0; column < size; ++column, out += 3) {
                const int sourceColumn = std::clamp(column, firstColumn, lastColumn) - firstColumn;
                const unsigned char* rgb =
                    &m_read[(static_cast<std::size_t>(sourceRow) * outWidth + sourceColumn) * 3];
                out[0] = rgb[2];
                out[1] = rgb[1];
                out[2] = rgb[0];
            }
        }
    }
    return std::fwrite(m_tile.data(), 1, m_tile.size(), m_file) == m_tile.size();
}

bool usableSource(const KKvrImageSource& source) {
    const KRect& e = source.extent;
    return source.width > 0 && source.height > 0 && source.read && std::isfinite(e.m_left) &&
           std::isfinite(e.m_right) && std::isfinite(e.m_top) && std::isfinite(e.m_bottom) &&
           e.m_right > e.m_left && e.m_top > e.m_bottom;
}

// Writes everything into the open temporary file.
bool writePyramid(const KKvrImageSource& source, const KKvrPyramid& pyramid, std::FILE* file) {
    PyramidWriter writer(source, pyramid, file);
    return writer.writeHeader() && writer.writeTiles() && std::fflush(file) == 0 &&
           fsync(fileno(file)) == 0;
}

// A new file next to the target, readable as an ordinary new file would be
// and registered for removal on signals.
std::FILE* createTemporary(const char* target, std::string& name) {
    const int descriptor = KCPCreateTemporaryBeside(target, name);
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        std::remove(name.c_str());
        KCPUnregisterTemporaryFile(name.c_str());
    }
    return file;
}

// Whether a file of the size fits the free space beside it, the caller's
// limit and the process's file-size limit (which would end it half-written);
// says which it exceeds.
bool fitsItsLimits(const char* path, long double needed, const KKvrWriteOptions& options) {
    const std::optional<long double> available = freeBytesBeside(path);
    if (available && needed > *available) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "The pyramid of %s would take %.0Lf bytes; its file system has %.0Lf bytes free.",
                 path, needed, *available);
        return false;
    }
    if (needed > options.maxBytes) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "The pyramid of %s would take %.0Lf bytes, more than the limit of %.0Lf bytes.",
                 path, needed, options.maxBytes);
        return false;
    }
    struct rlimit fileSize {};
    if (getrlimit(RLIMIT_FSIZE, &fileSize) == 0 && fileSize.rlim_cur != RLIM_INFINITY &&
        needed > static_cast<long double>(fileSize.rlim_cur)) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "The pyramid of %s would take %.0Lf bytes; this process may write files of "
                 "%.0Lf bytes at most.",
                 path, needed, static_cast<long double>(fileSize.rlim_cur));
        return false;
    }
    return true;
}

}  // namespace

bool KWriteKvrFile(const KKvrImageSource& source, const char* path,
                   const KKvrWriteOptions& options) {
    if (!path || !*path) {
        fail("%s", "No output file given.");
        return false;
    }
    if (options.tileSize < 1 || options.tileSize > kKvrMaxTileSide || options.levels < 0 ||
        options.levels > kMaxLevels) {
        fail("%s", "The tile size must lie between 1 and 4096 and the levels between 1 and 30.");
        return false;
    }
    if (!usableSource(source)) {
        fail("%s", "The image has no size or no usable extent.");
        return false;
    }
    const KRect& extent = source.extent;
    KKvrHeader header;
    header.minx = extent.m_left;
    header.miny = extent.m_bottom;
    header.maxx = extent.m_right;
    header.maxy = extent.m_top;
    header.tileWidth = header.tileHeight = options.tileSize;
    header.tileBytes = options.tileSize * options.tileSize * 3;
    header.resolution = std::min((extent.m_right - extent.m_left) / source.width,
                                 (extent.m_top - extent.m_bottom) / source.height);
    std::vector<KKvrLevel> levels =
        planLevels(extent, header.resolution, options.tileSize, options.levels);
    if (levels.empty()) {
        fail("%s", "The image is too large for a KVR file.");
        return false;
    }
    // A pyramid that cannot fit is refused before a byte is written.
    if (!fitsItsLimits(path, pyramidBytes(levels, header.tileBytes), options)) return false;
    const KKvrPyramid pyramid = KKvrPyramid::layOut(header, std::move(levels));

    std::string temporary;
    std::FILE* file = createTemporary(path, temporary);
    if (!file) {
        fail("Cannot create a file next to %s.", path);
        return false;
    }
    const bool written = writePyramid(source, pyramid, file);
    const bool closed = std::fclose(file) == 0;
    const bool renamed = written && closed && std::rename(temporary.c_str(), path) == 0;
    if (!renamed) std::remove(temporary.c_str());
    KCPUnregisterTemporaryFile(temporary.c_str());
    if (!renamed) fail("Cannot write %s.", path);
    return renamed;
}
