/*
 * Builds KVR file bytes in memory and supplies the values tests compare a reader's answers with.
 * KvrFileParts::bytes lays out a 96-byte header, the palette, the level table and the tiles in
 * that order, filling each tile from tileColour; tileColourPixel packs the same colour for
 * comparison with a drawn pixel. tilesMeeting works out tile rectangles from a loaded pyramid, and
 * the last two functions open rasters through a driver.
 */
#include "kvr_test_support.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "raster/gdal/gdal_data_set.h"
#include "raster/gdal/gdal_data_source.h"
#include "raster/kvr/kvr_raster_source.h"
#include "raster_test_support.h"

namespace {

// Stores the lowest byte first whatever the host's byte order; the unsigned cast gives negative
// values their two's complement bytes. The string must already reach at + 4.
void putInt(std::string& out, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

void putDouble(std::string& out, std::size_t at, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<char>(bits >> (8 * i));
}

}  // namespace

// Steps of 60 and 25 keep neighbouring tiles apart: level 2, x 3, y 3 gives 160, 95, 95. The casts
// wrap at 256, so level 4 gives red 24.
std::array<unsigned char, 3> tileColour(int level, int x, int y) {
    return {static_cast<unsigned char>(40 + 60 * level), static_cast<unsigned char>(20 + 25 * x),
            static_cast<unsigned char>(20 + 25 * y)};
}

std::uint32_t tileColourPixel(int level, int x, int y) {
    const std::array<unsigned char, 3> rgb = tileColour(level, x, y);
    return rgb[0] | rgb[1] << 8 | rgb[2] << 16;
}

std::string KvrFileParts::bytes() const {
    // An override changes the number in the header alone; the table and tiles below still follow
    // levels.
    const int levelCount = levelCountOverride.value_or(static_cast<int>(levels.size()));
    const int paletteCount = paletteCountOverride.value_or(static_cast<int>(palette.size() / 3));
    // Tiles of no or negative size are stored as one byte each.
    const int pixelBytes = tileWidth > 0 && tileHeight > 0 ? tileWidth * tileHeight * 3 : 1;
    const int stored = tileBytes > 0 ? tileBytes : pixelBytes;
    std::string out(96, '\0');
    std::memcpy(out.data(), "test KVR", 8);
    putDouble(out, 32, minx);
    putDouble(out, 40, miny);
    putDouble(out, 48, maxx);
    putDouble(out, 56, maxy);
    putInt(out, 64, tileWidth);
    putInt(out, 68, tileHeight);
    putInt(out, 72, levelCount);
    putDouble(out, 80, resolution);
    putInt(out, 88, stored);
    putInt(out, 92, paletteCount);
    out += palette;
    for (const auto& level : levels) {
        std::string pair(8, '\0');
        putInt(pair, 0, level[0]);
        putInt(pair, 4, level[1]);
        out += pair;
    }
    for (int level = 0; level < static_cast<int>(levels.size()); ++level) {
        for (int y = 0; y < levels[level][1]; ++y) {
            for (int x = 0; x < levels[level][0]; ++x) {
                const std::array<unsigned char, 3> rgb = tileColour(level, x, y);
                std::string tile(stored, '\0');
                // Fills whole pixels up to the shorter of the two sizes, so a larger tileBytes
                // leaves a zero tail and a smaller one cuts the tile off.
                for (int p = 0; p + 3 <= pixelBytes && p + 3 <= stored; p += 3) {
                    tile[p] = static_cast<char>(rgb[2]);
                    tile[p + 1] = static_cast<char>(rgb[1]);
                    tile[p + 2] = static_cast<char>(rgb[0]);
                }
                out += tile;
            }
        }
    }
    return out;
}

int tilesMeeting(const KKvrPyramid& pyramid, int level, const KRect& view) {
    const KKvrHeader& h = pyramid.header();
    // The header's resolution belongs to the last level and doubles with each step towards level
    // 0: with three levels and resolution 1, level 0 has 4.
    const double resolution = h.resolution * std::pow(2.0, h.levelCount - 1 - level);
    const int across = pyramid.levels()[level].across;
    const int down = pyramid.levels()[level].down;
    const double width = resolution * h.tileWidth, height = resolution * h.tileHeight;
    // The grid is centred on the extent, so any overhang is shared equally between opposite sides.
    const double left = (h.minx + h.maxx) / 2 - width * across / 2;
    const double top = (h.miny + h.maxy) / 2 + height * down / 2;
    int count = 0;
    for (int y = 0; y < down; ++y) {
        for (int x = 0; x < across; ++x) {
            const double tileLeft = left + x * width, tileTop = top - y * height;
            count += tileLeft <= view.m_right && tileLeft + width >= view.m_left &&
                     tileTop >= view.m_bottom && tileTop - height <= view.m_top;
        }
    }
    return count;
}

KKvrDataSource* kvrSource(KKvrDriver& driver, const std::string& folder) {
    KRef<KParameters> parameters = stringParameters({{"DRIVER", "KVR"}, {"DIR", folder.c_str()}});
    return static_cast<KKvrDataSource*>(driver.open(parameters.get()));
}

KKvrImageSource gdalImageSource(const std::string& path) {
    static KGDALDriver driver;
    const std::filesystem::path file(path);
    const std::string folder = file.parent_path().string();
    // Drops the leading dot. The path must have an extension, since substr(1) throws on an empty
    // string.
    const std::string extension = file.extension().string().substr(1);
    KRef<KParameters> parameters =
        stringParameters({{"DRIVER", "GDAL"}, {"DIR", folder.c_str()}, {"EXT", extension.c_str()}});
    auto* dataSet = static_cast<KGDALDataSet*>(
        driver.open(parameters.get())->openDataSet(file.stem().string().c_str()));
    if (!dataSet) return KKvrImageSource();
    return KKvrImageSourceOf(*dataSet).value_or(KKvrImageSource());
}
