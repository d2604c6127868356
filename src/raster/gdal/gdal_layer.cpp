/*
 * Paints the visible part of a GDAL raster and keeps the result for quick redraws. A paint cuts
 * the view against the raster's extent, turns the cut into an output size in pixels, has a band
 * layout read it into a shared image buffer, and makes a bitmap of that. When the map uses another
 * coordinate system, the window is warped first and the warped dataset takes the raster's place.
 * Both ways end in one step that draws the bitmap and stores it with its map window and its
 * transparency flag. Cached painting needs just those three, and reads nothing from the raster.
 */
#include "raster/gdal/gdal_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "crs/crs_transform.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"
#include "map/paint_env.h"
#include "map/view_transform.h"
#include "raster/gdal/gdal_data_set.h"
#include "raster/gdal/gdal_warped_window.h"
#include "raster/raster_view.h"

namespace {

constexpr const char* kTag = "KGDALLayer";
constexpr int kBlockSize = 128;
// Points sampled along each edge of a raster's extent to find it in the
// map's system.
constexpr int kExtentSamplesPerEdge = 17;

// A distance in pixels, truncated. Map units divided by the scale come out a
// hair below the whole number they stand for (95 raster pixels at their own
// resolution give 94.99999999999999 screen pixels); such noise must not cost
// a pixel, so values within a millionth of a pixel of the next whole number
// count as that number.
int pixels(double value) {
    return KTruncateToPixel(value + 1e-6);
}

int blocksFor(int pixels) {
    // Rounds up, so a partly filled block at the end still counts: 256 pixels make 2 blocks, 300
    // make 3.
    return (pixels + kBlockSize - 1) / kBlockSize;
}

// Block display is worth it only when each block still gets a few raster
// pixels: the window spans more than twice as many pixels as there are
// blocks, in each direction.
bool useBlocks(const KGDALBandLayout& layout, const KPixelWindow& pixels, int width, int height) {
    if (!layout.allowsBlocks()) return false;
    // The option is looked up on every paint, so a change takes effect at the next one. The
    // comparison is case-sensitive: "yes" leaves block display off.
    if (std::strcmp(KCPGetConfigOption("RASTER_BLOCK_DISPLAY", "NO"), "YES") != 0) return false;
    return pixels.columnTo - pixels.columnFrom > 2 * blocksFor(width) &&
           pixels.rowTo - pixels.rowFrom > 2 * blocksFor(height);
}

// A picture with transparent pixels (keyed) is drawn with them left out,
// so that the layers below show through.
void drawBitmap(KSurfaceContext* dc, const KSurfaceBitmap* bitmap, KPixelBox source,
                KPixelBox destination, bool keyed) {
    if (keyed) {
        transparentBitmap(dc, bitmap, source, destination, kGDALTransparentColor);
    } else {
        stretchBitmap(dc, bitmap, source, destination);
    }
}

// Copies the whole bitmap unscaled, with its top-left corner at (x, y). Without keyed, transparent
// pixels are copied in their key colour, which is what assembling a picture from blocks needs.
void copyBitmap(KSurfaceContext* dc, const KSurfaceBitmap* bitmap, int x, int y,
                bool keyed = false) {
    const KPixelSize size = getBitmapSize(bitmap);
    drawBitmap(dc, bitmap, KPixelBox{0, 0, size.width, size.height},
               KPixelBox{x, y, size.width, size.height}, keyed);
}

}  // namespace

KGDALLayer::KGDALLayer(KGDALDataSet* dataSet) : KRasterLayer("KGDALLayer"), m_dataset(dataSet) {}

KGDALLayer::~KGDALLayer() = default;

KDataSet* KGDALLayer::getDataSet() const {
    return m_dataset.get();
}

KRect KGDALLayer::getEnvelope() const {
    KCPDebug(kTag, "getEnvelope begin");
    const KGDALDataSet* dataSet = gdalDataSet();
    return dataSet ? dataSet->getEnvelope() : KRect();
}

// Width and height are 0 once the data set is gone, matching the empty extent.
int KGDALLayer::getWidth() const {
    const KGDALDataSet* dataSet = gdalDataSet();
    return dataSet ? dataSet->getWidth() : 0;
}

int KGDALLayer::getHeight() const {
    const KGDALDataSet* dataSet = gdalDataSet();
    return dataSet ? dataSet->getHeight() : 0;
}

// Finds the grid cell that holds the map point and reads that one pixel from each band. Answers 1
// on success. It answers 0 when there is no data set, the point lies outside the raster or a band
// cannot be read, and then the caller's pixel is left as it was.
int KGDALLayer::getPixelValues(double x, double y, KRasterPixel& pixel) const {
    const KGDALDataSet* dataSet = gdalDataSet();
    if (!dataSet) return 0;
    GDALDatasetH handle = dataSet->getHandle();
    // The grid the layer draws: the geotransform without its rotation terms
    // (as the set's envelope reads it).
    double g[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    GDALGetGeoTransform(handle, g);
    // A zero pixel size would make the divisions below meaningless.
    if (g[1] == 0.0 || g[5] == 0.0) return 0;
    // Rounding down rather than toward zero keeps a point just left of or above the raster
    // outside: -0.3 becomes column -1, not 0. A north-up raster has a negative g[5], so with g[3]
    // = 100 and g[5] = -10 a y of 75 gives 2.5, which is row 2.
    const double column = std::floor((x - g[0]) / g[1]);
    const double row = std::floor((y - g[3]) / g[5]);
    // Written so that a point that is not a number is outside too.
    if (!(column >= 0.0 && column < dataSet->getWidth() && row >= 0.0 &&
          row < dataSet->getHeight())) {
        return 0;
    }
    KRasterPixel found;
    found.column = static_cast<int>(column);
    found.row = static_cast<int>(row);
    for (int b = 1; b <= GDALGetRasterCount(handle); ++b) {
        GDALRasterBandH band = GDALGetRasterBand(handle, b);
        KRasterBandValue value;
        if (GDALRasterIO(band, GF_Read, found.column, found.row, 1, 1, &value.value, 1, 1,
                         GDT_Float64, 0, 0) != CE_None) {
            return 0;
        }
        int hasNoData = 0;
        const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
        // NaN never equals itself, so a band that declares NaN as nodata needs the second test.
        value.noData = hasNoData != 0 &&
                       (value.value == noData || (std::isnan(value.value) && std::isnan(noData)));
        const GDALDataType type = GDALGetRasterDataType(band);
        if (!GDALDataTypeIsInteger(type)) {
            // Digits that the stored type can vouch for: 6 for single precision, 15 for double.
            // The value was read as a double, and printing more digits of a single precision band
            // would show conversion noise. Integer bands keep the default.
            value.digits = type == GDT_Float32 || type == GDT_CFloat32
                               ? std::numeric_limits<float>::digits10
                               : std::numeric_limits<double>::digits10;
        }
        found.bands.push_back(value);
    }
    // The result is handed over only after every band has been read, so a failure midway never
    // shows as a half-filled pixel.
    pixel = std::move(found);
    return 1;
}

// The cast holds because the constructor accepts nothing but a KGDALDataSet. The pointer may be
// null, so callers test it before use.
KGDALDataSet* KGDALLayer::gdalDataSet() const {
    return static_cast<KGDALDataSet*>(m_dataset.get());
}

void KGDALLayer::paintLayer(KPaintEnv* env) {
    KCPDebug(kTag, "paintLayer begin");
    KGDALDataSet* dataSet = gdalDataSet();
    if (!env || !env->m_hdc || !dataSet || !isDrawnAtScale(env->m_mapscale)) return;
    const double scale = env->m_mapscale;
    // Written as a negation so that a NaN scale is turned away as well as zero and negative ones;
    // the scale is the divisor of all pixel sizes below.
    if (!(scale > 0.0)) return;
    const KRect view = KRasterViewBounds(*env);
    // This must come before the overlap test: the raster's own extent can be compared with the
    // view only when both are in the same coordinate system.
    if (needsWarp(*env)) {
        paintWarped(*env, *dataSet, view);
        return;
    }
    const KRect envelope = getEnvelope();
    if (!KRasterOverlaps(envelope, view)) return;
    KCPDebug(kTag, "paintLayer 1");

    KGDALImageRequest request;
    request.envelope = envelope;
    request.window = KRasterIntersection(envelope, view);
    // The scale is map units per output pixel, so a window 1000 units wide at scale 2 gives 500
    // pixels. The map's y axis points up, hence top minus bottom.
    request.width = pixels((request.window.m_right - request.window.m_left) / scale);
    request.height = pixels((request.window.m_top - request.window.m_bottom) / scale);
    // Pictures of 20 pixels or fewer in either direction are not drawn, and the kept picture stays
    // as it was.
    if (request.width <= 20 || request.height <= 20) return;
    KCPDebug(kTag, "paintLayer 2");

    const int x = pixels((request.window.m_left - view.m_left) / scale);
    const int y = pixels((view.m_top - request.window.m_top) / scale);
    const bool rotated = env->getView().isRotated();
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(dataSet->getHandle(), request);
    bool drawn = false;
    KBitmapPtr picture;
    // Cleared before reading, because block display only ever adds to this flag and would
    // otherwise inherit it from the previous paint.
    m_pictureKeyed = false;
    if (layout) {
        // On a rotated view no surface is passed, since blocks drawn straight onto it would land
        // unrotated. The finished picture is then drawn through the rotation in showPicture.
        picture =
            readPicture(*dataSet, *layout, request, rotated ? nullptr : env->m_hdc, x, y, drawn);
    }
    // Reached without a picture both when no layout fits and when reading failed. Returning here
    // leaves the previously kept picture, its window and its flag together.
    if (!picture) {
        KCPError(KCE_Warning, KGDALW_NoLayout, "%s", "bands only support RGBA PaletteIndex now!");
        return;
    }
    showPicture(*env, view, std::move(picture), request, drawn);
}

// The place is worked out with the same formulas as in paintLayer, so a picture shown here lies
// exactly where its blocks would. With drawn set, the blocks are already on the surface and the
// picture is only kept.
void KGDALLayer::showPicture(KPaintEnv& env, const KRect& view, KBitmapPtr picture,
                             const KGDALImageRequest& request, bool drawn) {
    const double scale = env.m_mapscale;
    const int x = pixels((request.window.m_left - view.m_left) / scale);
    const int y = pixels((view.m_top - request.window.m_top) / scale);
    if (env.getView().isRotated()) {
        KRasterDrawRotated(env, view, [&](KSurfaceContext* dc) {
            copyBitmap(dc, picture.get(), x, y, m_pictureKeyed);
        });
    } else if (!drawn) {
        KCPDebug(kTag, "src %d,%d,%d,%d", 0, 0, request.width, request.height);
        KCPDebug(kTag, "dst %d,%d,%d,%d", x, y, request.width, request.height);
        copyBitmap(env.m_hdc, picture.get(), x, y, m_pictureKeyed);
    }
    // Moved only now, because the drawing above still uses the picture. Bitmap, window and flag
    // must change together: paintCache places the bitmap by the window and picks the way of
    // drawing by the flag.
    m_cachedbitmap = std::move(picture);
    m_cachedwindow = request.window;
    m_cachedKeyed = m_pictureKeyed;
}

bool KGDALLayer::needsWarp(const KPaintEnv& env) const {
    const KGDALDataSet* dataSet = gdalDataSet();
    const KCoordinateReferenceSystem* own = dataSet ? dataSet->getCRS() : nullptr;
    // When either the raster or the map has no coordinate system there is nothing to convert
    // between, and the raster is drawn as if it were in the map's system.
    return own && env.m_crs && !own->isSame(env.m_crs);
}

// The raster's extent in the map's system (its edges sampled) decides the
// window; GDAL warps that window at the view's resolution, and the warped
// picture is read and shown as an unwarped window would be.
void KGDALLayer::paintWarped(KPaintEnv& env, KGDALDataSet& dataSet, const KRect& view) {
    const double scale = env.m_mapscale;
    KCrsTransform transform(dataSet.getCRS(), env.m_crs);
    const KRect extent = KTransformBox(transform, getEnvelope(), kExtentSamplesPerEdge);
    if (!transform.isUsable() || !KRasterOverlaps(extent, view)) return;
    KGDALImageRequest request;
    request.window = KRasterIntersection(extent, view);
    // The warped dataset covers just the window, so its extent is the window and not the raster's
    // full extent.
    request.envelope = request.window;
    request.width = pixels((request.window.m_right - request.window.m_left) / scale);
    request.height = pixels((request.window.m_top - request.window.m_bottom) / scale);
    if (request.width <= 20 || request.height <= 20) return;
    // The warped dataset is owned by this pointer and must outlive the layout's read below, which
    // works through the plain handle.
    KGDALDatasetPtr warped =
        KGDALWarpWindow(dataSet.getHandle(), dataSet.getCRS()->getProjText(), env.m_crs->getProjText(),
                        request.window, request.width, request.height);
    const auto handle = static_cast<GDALDatasetH>(warped.get());
    std::optional<KGDALBandLayout> layout =
        handle ? KGDALBandLayout::choose(handle, request) : std::nullopt;
    // Window and envelope are the same here, so this is the whole warped picture, read at one
    // raster pixel per output pixel.
    const KPixelWindow all =
        KGDALPixelWindow(request.window, request.window, request.width, request.height);
    if (!layout || !layout->read(handle, all, request.width, request.height, m_image, m_scratch)) {
        KCPError(KCE_Warning, KGDALW_Warp,
                 "The raster %s cannot be warped into the map's coordinate system.", getName());
        return;
    }
    m_pictureKeyed = m_image.hasTransparency;
    // Nothing has been drawn yet, as warped rasters are not read in blocks, so showPicture does
    // the drawing.
    showPicture(env, view, imageBitmap(), request, false);
}

KBitmapPtr KGDALLayer::readPicture(KGDALDataSet& dataSet, const KGDALBandLayout& layout,
                                   const KGDALImageRequest& request, KSurfaceContext* surface,
                                   int x, int y, bool& drawn) {
    // This local name hides the pixels() helper for the rest of the method, as the parameter of
    // the same name does in readInBlocks.
    const KPixelWindow pixels =
        KGDALPixelWindow(request.envelope, request.window, dataSet.getWidth(), dataSet.getHeight());
    if (useBlocks(layout, pixels, request.width, request.height)) {
        // Set before the blocks are read; if reading fails, the missing picture makes paintLayer
        // return before the value is used.
        drawn = surface != nullptr;
        return readInBlocks(dataSet, layout, request, pixels, surface, x, y);
    }
    if (!layout.read(dataSet.getHandle(), pixels, request.width, request.height, m_image,
                     m_scratch)) {
        return nullptr;
    }
    m_pictureKeyed = m_image.hasTransparency;
    return imageBitmap();
}

// Reads the window block by block and assembles the blocks into one bitmap, also putting each on
// the surface when there is one. The first block that fails ends the work and no picture is
// returned, though blocks already on the surface stay there.
KBitmapPtr KGDALLayer::readInBlocks(KGDALDataSet& dataSet, const KGDALBandLayout& layout,
                                    const KGDALImageRequest& request, const KPixelWindow& pixels,
                                    KSurfaceContext* surface, int x, int y) {
    const int across = blocksFor(request.width);
    const int down = blocksFor(request.height);
    KCPDebug(kTag, "blocks %d", across * down);
    KBitmapPtr picture(createBitmap(request.width, request.height));
    KSurfaceContext* pictureDc = picture ? createContext(picture.get()) : nullptr;
    if (!pictureDc) return nullptr;
    bool complete = true;
    // Row by row from the top, each row from the left: the order in which
    // the picture fills in on the screen.
    for (int row = 0; row < down && complete; ++row) {
        for (int column = 0; column < across && complete; ++column) {
            const int outX = column * kBlockSize;
            const int outY = row * kBlockSize;
            // The last column and row take what is left over. A 300 x 200 picture has 3 x 2
            // blocks: the third column is 300 - 256 = 44 pixels wide and the second row 200 - 128
            // = 72 high.
            const int outWidth = std::min(kBlockSize, request.width - outX);
            const int outHeight = std::min(kBlockSize, request.height - outY);
            const KPixelBox block{outX, outY, outWidth, outHeight};
            // The full output size is passed along with the block, so that each part is resampled
            // on the grid of the whole picture and neighbouring blocks meet without a seam.
            complete = layout.readPart(dataSet.getHandle(), pixels, request.width, request.height,
                                       block, m_image, m_scratch);
            if (!complete) break;
            KBitmapPtr piece = imageBitmap();
            // The picture keeps the transparent pixels' colour; the
            // surface shows what lies below them.
            copyBitmap(pictureDc, piece.get(), outX, outY);
            if (surface)
                copyBitmap(surface, piece.get(), x + outX, y + outY, m_image.hasTransparency);
            // One block with transparent pixels is enough for the assembled picture to be drawn
            // with its key colour left out.
            m_pictureKeyed = m_pictureKeyed || m_image.hasTransparency;
        }
    }
    // Failures leave the loops without returning, so the context is released on both outcomes, and
    // before the bitmap it draws on can be freed.
    deleteContext(pictureDc);
    if (!complete) picture.reset();
    return picture;
}

KBitmapPtr KGDALLayer::imageBitmap() const {
    KBitmapPtr bitmap(createBitmap(m_image.width, m_image.height));
    if (!bitmap) return nullptr;
    // Rows in the image buffer follow each other without padding. The product is taken as size_t
    // so that offsets into a large picture do not overflow an int.
    const std::size_t rowBytes = static_cast<std::size_t>(m_image.width) * 3;
    for (int row = 0; row < m_image.height; ++row) {
        setBitmapRow(bitmap.get(), row, m_image.rgb.data() + row * rowBytes, m_image.width);
    }
    return bitmap;
}

// Cuts the kept window against the present view and stretches the matching part of the kept bitmap
// to its new place and size. The parts of the view outside the kept window are left alone.
void KGDALLayer::paintCache(KPaintEnv* env) {
    if (!env || !env->m_hdc) return;
    const KRect view = env->getMapBounds();
    KCPDebug(kTag, "paintCache src=%f,%f,%f,%f", m_cachedwindow.m_left, m_cachedwindow.m_bottom,
             m_cachedwindow.m_right, m_cachedwindow.m_top);
    KCPDebug(kTag, "paintCache mapbound=%f,%f,%f,%f", view.m_left, view.m_bottom, view.m_right,
             view.m_top);
    const double scale = env->m_mapscale;
    if (!isDrawnAtScale(scale) || !(scale > 0.0) || !m_cachedbitmap ||
        !KRasterOverlaps(m_cachedwindow, view)) {
        return;
    }
    const KRect shown = KRasterIntersection(m_cachedwindow, view);
    const KPixelSize size = getBitmapSize(m_cachedbitmap.get());
    // Map units per pixel of the kept bitmap, taken from its real size because truncation makes
    // that differ slightly from the scale it was painted at.
    const double unitsX = (m_cachedwindow.m_right - m_cachedwindow.m_left) / size.width;
    const double unitsY = (m_cachedwindow.m_top - m_cachedwindow.m_bottom) / size.height;
    // Source pixels are counted at the kept resolution, destination pixels at the present scale. A
    // kept window from 0 to 1000 in 500 pixels has 2 units a pixel; a view from 250 to 750 at
    // scale 1 takes 250 source pixels from 125 on and stretches them to 500. At a deep zoom the
    // source could shrink to nothing, so it is held to at least one pixel.
    const KPixelBox source{pixels((shown.m_left - m_cachedwindow.m_left) / unitsX),
                           pixels((m_cachedwindow.m_top - shown.m_top) / unitsY),
                           std::max(1, pixels((shown.m_right - shown.m_left) / unitsX)),
                           std::max(1, pixels((shown.m_top - shown.m_bottom) / unitsY))};
    const KPixelBox destination{pixels((shown.m_left - view.m_left) / scale),
                                pixels((view.m_top - shown.m_top) / scale),
                                pixels((shown.m_right - shown.m_left) / scale),
                                pixels((shown.m_top - shown.m_bottom) / scale)};
    if (destination.width > 19 && destination.height > 19) {
        drawBitmap(env->m_hdc, m_cachedbitmap.get(), source, destination, m_cachedKeyed);
    }
}
