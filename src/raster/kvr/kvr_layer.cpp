/*
 * paintLayer draws the file in one of two ways. When file and map share a system, or one of them
 * is unknown, it picks a pyramid level, has buildMosaic join the needed tiles into one bitmap, and
 * stretches the visible part to the screen. Otherwise paintWarped has a picture computed in the
 * map's system and draws that without scaling. buildMosaic grows the scratch buffers m_tilebytes
 * and m_rowrgb that readTile then fills, so readTile must not run before it. getPixelValues reads
 * a tile of its own and leaves these buffers alone.
 */
#include "raster/kvr/kvr_layer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "crs/crs_transform.h"
#include "kcp/kcp_buffer.h"
#include "map/paint_env.h"
#include "map/view_transform.h"
#include "raster/kvr/kvr_data_set.h"
#include "raster/kvr/kvr_warp.h"
#include "raster/raster_view.h"

namespace {

// A pixel position rounded as the file's tiles are placed: half up, then
// truncated toward zero.
int rounded(double value) {
    // 2.5 gives 3, but -1.2 becomes -0.7 and then 0, not -1.
    return KTruncateToPixel(value + 0.5);
}

// Points sampled along each edge of the file's extent to find it in the
// map's system.
constexpr int kExtentSamplesPerEdge = 17;

}  // namespace

KKvrLayer::KKvrLayer(KKvrDataSet* dataSet) : KRasterLayer("KKvrLayer"), m_dataset(dataSet) {}

KKvrLayer::~KKvrLayer() = default;

KDataSet* KKvrLayer::getDataSet() const {
    return m_dataset.get();
}

KKvrDataSet* KKvrLayer::kvrDataSet() const {
    return static_cast<KKvrDataSet*>(m_dataset.get());
}

KRect KKvrLayer::getEnvelope() const {
    const KKvrDataSet* dataSet = kvrDataSet();
    return dataSet ? dataSet->getEnvelope() : KRect();
}

int KKvrLayer::getWidth() const {
    const KKvrDataSet* dataSet = kvrDataSet();
    return dataSet ? dataSet->getWidth() : 0;
}

int KKvrLayer::getHeight() const {
    const KKvrDataSet* dataSet = kvrDataSet();
    return dataSet ? dataSet->getHeight() : 0;
}

// Answers 1 with the pixel filled in, or 0 when there is no data set, the point lies outside, or
// memory runs out. It looks at the finest level, whatever scale the map is drawn at.
int KKvrLayer::getPixelValues(double x, double y, KRasterPixel& pixel) const {
    const KKvrDataSet* dataSet = kvrDataSet();
    if (!dataSet) return 0;
    const KKvrPyramid& pyramid = dataSet->getPyramid();
    const KKvrHeader& header = pyramid.header();
    // Beyond the extent the tile grid holds only padding. Written so that
    // a point that is not a number is outside too.
    if (!(x >= header.minx && x < header.maxx && y > header.miny && y <= header.maxy)) return 0;
    const int level = header.levelCount - 1;
    const double resolution = pyramid.resolution(level);
    // Counted from the corner of the tile grid, which is what finds the tile. The column and row
    // reported further down are counted from the corner of the extent instead.
    const double column = std::floor((x - pyramid.gridLeft(level)) / resolution);
    const double row = std::floor((pyramid.gridTop(level) - y) / resolution);
    const KKvrLevel& grid = pyramid.levels()[static_cast<std::size_t>(level)];
    const int tileWidth = header.tileWidth;
    const int tileHeight = header.tileHeight;
    // Compared as doubles, so that tile count times tile size cannot overflow an int. It also
    // keeps the tile numbers inside the level's grid.
    if (!(column >= 0.0 && column < static_cast<double>(grid.across) * tileWidth && row >= 0.0 &&
          row < static_cast<double>(grid.down) * tileHeight)) {
        return 0;
    }
    const int gridColumn = static_cast<int>(column);
    const int gridRow = static_cast<int>(row);
    // The tile's size was checked against the file's when it was opened.
    std::vector<unsigned char> tile;
    try {
        tile.resize(static_cast<std::size_t>(tileWidth) * tileHeight * 3);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    dataSet->readTile(level, gridColumn / tileWidth, gridRow / tileHeight, tile.data(),
                      tile.size());
    // Inside a tile the rows run from the bottom up, each pixel blue, green,
    // red.
    const std::size_t storedRow = static_cast<std::size_t>(tileHeight - 1 - gridRow % tileHeight);
    const unsigned char* bgr =
        &tile[(storedRow * static_cast<std::size_t>(tileWidth) + gridColumn % tileWidth) * 3];
    pixel.column = static_cast<int>(std::floor((x - header.minx) / resolution));
    pixel.row = static_cast<int>(std::floor((header.maxy - y) / resolution));
    pixel.bands.clear();
    // Taken backwards, so the bands come out as red, green, blue.
    for (const int channel : {2, 1, 0}) {
        KRasterBandValue value;
        value.value = bgr[channel];
        pixel.bands.push_back(value);
    }
    return 1;
}

void KKvrLayer::paintLayer(KPaintEnv* env) {
    // Reset before any early return, so a paint that draws nothing does not keep the last one's
    // figures.
    m_stats = KKvrPaintStats();
    const KKvrDataSet* dataSet = kvrDataSet();
    if (!env || !env->m_hdc || !dataSet || !isDrawnAtScale(env->m_mapscale)) return;
    const double scale = env->m_mapscale;
    // The scale is a divisor below; the negated test also turns away a value that is not a number.
    if (!(scale > 0.0) || !std::isfinite(scale)) return;
    const KRect view = KRasterViewBounds(*env);
    const KCoordinateReferenceSystem* own = dataSet->getCRS();
    // If either system is unknown, the file's coordinates are taken to be the map's.
    if (own && env->m_crs && !own->isSame(env->m_crs)) {
        paintWarped(*env, *dataSet, view);
        return;
    }
    const KRect extent = getEnvelope();
    if (!KRasterOverlaps(extent, view)) return;

    const KKvrPyramid& pyramid = dataSet->getPyramid();
    const int level = pyramid.chooseLevel(scale);
    const KKvrTileRange range =
        pyramid.selectTiles(level, view.m_left, view.m_bottom, view.m_right, view.m_top);
    if (range.columns < 1 || range.rows < 1) return;
    m_stats.level = level;
    KBitmapPtr mosaic = buildMosaic(*dataSet, level, range, env->m_width, env->m_height);
    env->m_stats.tilesRead += m_stats.tilesRead;
    if (!mosaic) return;

    // The view cut to the image extent, in the mosaic and on the screen. A
    // view inside a single pixel of the level still shows that pixel.
    const KRect shown = KRasterIntersection(view, extent);
    const double resolution = pyramid.resolution(level);
    const KKvrHeader& header = pyramid.header();
    // The box is measured in mosaic pixels, so the tiles left of and above the range are
    // subtracted. With resolution 4, grid left 1000, shown left 3100, tiles 256 wide and first
    // column 2, it starts at 525 - 512 = 13.
    const KPixelBox source{rounded((shown.m_left - pyramid.gridLeft(level)) / resolution -
                                   static_cast<double>(header.tileWidth) * range.firstColumn),
                           rounded((pyramid.gridTop(level) - shown.m_top) / resolution -
                                   static_cast<double>(header.tileHeight) * range.firstRow),
                           std::max(1, rounded((shown.m_right - shown.m_left) / resolution)),
                           std::max(1, rounded((shown.m_top - shown.m_bottom) / resolution))};
    // The same area in screen pixels, counted from the view's top left corner and divided by the
    // map scale, not the level's resolution.
    const KPixelBox destination{rounded((shown.m_left - view.m_left) / scale),
                                rounded((view.m_top - shown.m_top) / scale),
                                rounded((shown.m_right - shown.m_left) / scale),
                                rounded((shown.m_top - shown.m_bottom) / scale)};
    if (!env->getView().isRotated()) {
        stretchBitmap(env->m_hdc, mosaic.get(), source, destination);
    } else {
        // The drawing must go to the context handed to the function, not to env->m_hdc.
        KRasterDrawRotated(*env, view, [&](KSurfaceContext* dc) {
            stretchBitmap(dc, mosaic.get(), source, destination);
        });
    }
}

// The file's extent in the map's system decides the window; each of its
// pixels is taken from the file (kvr_warp.h), and those the file does not
// cover are left out.
void KKvrLayer::paintWarped(KPaintEnv& env, const KKvrDataSet& dataSet, const KRect& view) {
    const double scale = env.m_mapscale;
    KCrsTransform toMap(dataSet.getCRS(), env.m_crs);
    // Straight edges may bend in the map's system, so the corners alone could miss part of the
    // extent. The box is used only if the transform proves usable.
    const KRect extent = KTransformBox(toMap, getEnvelope(), kExtentSamplesPerEdge);
    if (!toMap.isUsable() || !KRasterOverlaps(extent, view)) return;
    const KRect shown = KRasterIntersection(view, extent);
    const int x = rounded((shown.m_left - view.m_left) / scale);
    const int y = rounded((view.m_top - shown.m_top) / scale);
    const int width = rounded((shown.m_right - shown.m_left) / scale);
    const int height = rounded((shown.m_top - shown.m_bottom) / scale);
    // The window is rebuilt from whole pixels, so that each covers exactly one scale step: 1003
    // units at scale 10 round to 100 pixels, and the window becomes 1000 units wide.
    const KRect window(shown.m_left, shown.m_top, shown.m_left + width * scale,
                       shown.m_top - height * scale);
    // This transform runs the other way, from map to file, because each picture pixel looks up its
    // place in the file.
    KCrsTransform toFile(env.m_crs, dataSet.getCRS());
    KKvrWarpedPicture picture;
    const bool warped = KKvrWarpWindow(dataSet, toFile, window, width, height, picture);
    // Counted before the result is tested, so tiles read by a warp that then failed still show in
    // the figures.
    m_stats.tilesRead += picture.tilesRead;
    env.m_stats.tilesRead += picture.tilesRead;
    if (!warped) return;
    KBitmapPtr bitmap(createBitmap(width, height));
    if (!bitmap) return;
    for (int row = 0; row < height; ++row) {
        setBitmapRow(bitmap.get(), row, &picture.rgb[static_cast<std::size_t>(row) * width * 3],
                     width);
    }
    const KPixelBox source{0, 0, width, height};
    // Both boxes have the same size, so pixels are copied one to one and the transparent colour is
    // not blended with its neighbours.
    const KPixelBox destination{x, y, width, height};
    const auto draw = [&](KSurfaceContext* dc) {
        transparentBitmap(dc, bitmap.get(), source, destination, kKvrTransparentColor);
    };
    if (env.getView().isRotated()) {
        KRasterDrawRotated(env, view, draw);
    } else {
        draw(env.m_hdc);
    }
}

// Answers null if the size, a bitmap, a buffer or the context cannot be had. All these checks come
// before the first tile is read, so a mosaic that is returned has had its whole range drawn.
KBitmapPtr KKvrLayer::buildMosaic(const KKvrDataSet& dataSet, int level, const KKvrTileRange& range,
                                  int viewWidth, int viewHeight) {
    const KKvrHeader& header = dataSet.getPyramid().header();
    const int tileWidth = header.tileWidth;
    const int tileHeight = header.tileHeight;
    // The surface refuses bitmaps with a side beyond its limit, so the
    // products below are only used once the bitmap exists.
    const std::int64_t width =
        std::max<std::int64_t>(viewWidth, std::int64_t{tileWidth} * range.columns);
    const std::int64_t height =
        std::max<std::int64_t>(viewHeight, std::int64_t{tileHeight} * range.rows);
    if (width > INT32_MAX || height > INT32_MAX) return nullptr;
    KBitmapPtr mosaic(createBitmap(static_cast<int>(width), static_cast<int>(height)));
    KBitmapPtr tile(createBitmap(tileWidth, tileHeight));
    const std::size_t tileBytes = static_cast<std::size_t>(tileWidth) * tileHeight * 3;
    if (!mosaic || !tile || !KCPGrowBuffer(m_tilebytes, tileBytes) ||
        !KCPGrowBuffer(m_rowrgb, static_cast<std::size_t>(tileWidth) * 3)) {
        return nullptr;
    }
    KSurfaceContext* dc = createContext(mosaic.get());
    if (!dc) return nullptr;
    for (int row = 0; row < range.rows; ++row) {
        for (int column = 0; column < range.columns; ++column) {
            // One tile bitmap serves the whole range, so each tile must be drawn into the mosaic
            // before the next is read.
            readTile(dataSet, level, range.firstColumn + column, range.firstRow + row, tile.get());
            stretchBitmap(dc, tile.get(), KPixelBox{0, 0, tileWidth, tileHeight},
                          KPixelBox{column * tileWidth, row * tileHeight, tileWidth, tileHeight});
        }
    }
    // The context is released before the mosaic it draws on is handed over.
    deleteContext(dc);
    return mosaic;
}

void KKvrLayer::readTile(const KKvrDataSet& dataSet, int level, int x, int y,
                         KSurfaceBitmap* tile) {
    const KKvrHeader& header = dataSet.getPyramid().header();
    const int width = header.tileWidth;
    const int height = header.tileHeight;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // A short read leaves the rest of the tile black.
    dataSet.readTile(level, x, y, m_tilebytes.data(), rowBytes * height);
    ++m_stats.tilesRead;
    for (int stored = 0; stored < height; ++stored) {
        const unsigned char* bgr = &m_tilebytes[stored * rowBytes];
        for (int i = 0; i < width; ++i) {
            // The file stores blue first and the bitmap row takes red first, so the outer two
            // bytes change places.
            m_rowrgb[3 * i] = bgr[3 * i + 2];
            m_rowrgb[3 * i + 1] = bgr[3 * i + 1];
            m_rowrgb[3 * i + 2] = bgr[3 * i];
        }
        // Stored rows start at the bottom: in a tile 256 high, stored row 0 becomes bitmap row
        // 255.
        setBitmapRow(tile, height - 1 - stored, m_rowrgb.data(), width);
    }
}
