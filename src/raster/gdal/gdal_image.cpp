/*
 * A window of a GDAL raster becomes an RGB picture in two stages. KGDALBandLayout::choose inspects
 * the bands once and settles which are read and how; read or readPart then fetches them through
 * readBands, pixel by pixel with the bands side by side. Three-band data lands in the picture
 * directly, RGBA bytes pass through toRgb, and palette indices and single-band values pass through
 * valuesToRgb. A transparent pixel is marked twice, by a 0 in opaque and by the key colour in rgb,
 * so visible pixels are kept off that colour wherever transparency can occur.
 */
#include "raster/gdal/gdal_image.h"

#include <cpl_error.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "kcp/kcp_buffer.h"
#include "kcp/kcp_error.h"

namespace {

constexpr const char* kTag = "KGDALLayer";

void traceBounds(const char* format, const KRect& r) {
    KCPDebug(kTag, format, r.m_left, r.m_bottom, r.m_right, r.m_top);
}

// The trace every band-image builder but the palette one starts with.
void traceBuilder(const char* name, const KGDALImageRequest& request, int bandCount) {
    KCPDebug(kTag, "%s", name);
    traceBounds("lyrbounds %f,%f,%f,%f ", request.envelope);
    traceBounds("readbouns %f,%f,%f,%f ", request.window);
    KCPDebug(kTag, "raster_count = %d ", bandCount);
}

bool isIntegerType(GDALDataType type) {
    // GDAL counts complex integers as integers, so they are ruled out separately.
    return GDALDataTypeIsInteger(type) && !GDALDataTypeIsComplex(type);
}

// The band's nodata value, when it has one.
std::optional<double> noDataOf(GDALRasterBandH band) {
    // GDAL returns a number even for a band without nodata; this flag alone tells the two cases
    // apart.
    int has = 0;
    const double value = GDALGetRasterNoDataValue(band, &has);
    return has ? std::optional<double>(value) : std::nullopt;
}

// Marks the pixel transparent: its colour becomes the key colour.
void makeTransparent(KRgbImage& image, std::size_t pixel) {
    // The opaque array must already have an entry for the pixel, so callers size it before their
    // loop.
    image.opaque[pixel] = 0;
    std::copy_n(kGDALTransparentRgb, 3, &image.rgb[pixel * 3]);
    image.hasTransparency = true;
}

// An opaque pixel that happens to have the key colour is moved off it.
void keepOffTheKey(unsigned char* rgb) {
    // Flipping the lowest bit changes the third component by one and cannot leave the byte range:
    // 255 becomes 254 and 0 becomes 1.
    if (std::equal(rgb, rgb + 3, kGDALTransparentRgb)) rgb[2] ^= 1;
}

// Largest palette looked up: a 16-bit index's whole range.
constexpr int kMaxPaletteEntries = 65536;

}  // namespace

KPixelWindow KPixelWindow::whole(int column, int row, int columns, int rows) {
    KPixelWindow window;
    // The exact and the whole-pixel fields describe the same area here, as nothing is fractional.
    window.x = window.columnFrom = column;
    window.y = window.rowFrom = row;
    window.columns = columns;
    window.rows = rows;
    window.columnTo = column + columns;
    window.rowTo = row + rows;
    return window;
}

KPixelWindow KGDALPixelWindow(const KRect& envelope, const KRect& window, int rasterWidth,
                              int rasterHeight) {
    // Map units per raster pixel. The raster size and the envelope's extent must not be zero, as
    // both sizes are divided by below.
    const double columnSize = (envelope.m_right - envelope.m_left) / rasterWidth;
    const double rowSize = (envelope.m_top - envelope.m_bottom) / rasterHeight;
    // Each end is held inside the raster, and the right end is not allowed before the left, so a
    // window beside the raster gives 0 columns instead of a negative count. With 50 columns over x
    // 0 to 100, a window from -10 to 25 gives 0 to 12.5.
    const double left =
        std::clamp((window.m_left - envelope.m_left) / columnSize, 0.0, double(rasterWidth));
    const double right =
        std::clamp((window.m_right - envelope.m_left) / columnSize, left, double(rasterWidth));
    // Rows count downwards from the top while map y grows upwards, hence the subtraction. With 50
    // rows over y 0 to 100, a window top of 90 lies at row 50 - 45 = 5, and a bottom of 40 at row
    // 30.
    const double top = std::clamp(rasterHeight - (window.m_top - envelope.m_bottom) / rowSize, 0.0,
                                  double(rasterHeight));
    const double bottom = std::clamp(rasterHeight - (window.m_bottom - envelope.m_bottom) / rowSize,
                                     top, double(rasterHeight));
    KPixelWindow pixels;
    pixels.x = left;
    pixels.y = top;
    pixels.columns = right - left;
    pixels.rows = bottom - top;
    // Whole pixels, cut down from the exact ends: 12.5 becomes 12. Reading goes by the exact
    // fields x, y, columns and rows, not by these.
    pixels.columnFrom = static_cast<int>(left);
    pixels.columnTo = static_cast<int>(right);
    pixels.rowFrom = static_cast<int>(top);
    pixels.rowTo = static_cast<int>(bottom);
    KCPDebug(kTag, "计算读取图象位置 %d,%d,%d,%d", pixels.columnFrom, pixels.columnTo,
             pixels.rowFrom, pixels.rowTo);
    return pixels;
}

std::optional<KGDALBandLayout> KGDALBandLayout::choose(GDALDatasetH dataset,
                                                       const KGDALImageRequest& request) {
    // The order matters because the tests overlap. A one-band palette raster would also pass as a
    // single band, its indices then stretched as if they were measurements, and a three-band
    // raster with named colours would also pass as plain bands 1, 2, 3. A palette that is refused
    // falls through to the later tests, so such a one-band raster is still drawn in grey.
    std::optional<KGDALBandLayout> layout = choosePalette(dataset, request);
    if (!layout) layout = chooseRgba(dataset, request);
    if (!layout) layout = chooseThreeBands(dataset, request);
    if (!layout) layout = chooseSingleBand(dataset);
    return layout;
}

std::optional<KGDALBandLayout> KGDALBandLayout::choosePalette(GDALDatasetH dataset,
                                                              const KGDALImageRequest& request) {
    KCPDebug(kTag, "draw PaletteIndex %d,%d", request.width, request.height);
    const int count = GDALGetRasterCount(dataset);
    KCPDebug(kTag, "draw PaletteIndex raster_count= %d", count);
    // GDAL numbers bands from 1, which leaves 0 free to mean none. If several bands are palette
    // indices, the last is taken.
    int paletteBand = 0;
    for (int band = 1; band <= count; ++band) {
        const GDALColorInterp interpretation =
            GDALGetRasterColorInterpretation(GDALGetRasterBand(dataset, band));
        KCPDebug(kTag, "draw PaletteIndex colorinterp= %d", interpretation);
        if (interpretation == GCI_PaletteIndex) paletteBand = band;
    }
    if (paletteBand == 0) return std::nullopt;

    GDALRasterBandH band = GDALGetRasterBand(dataset, paletteBand);
    GDALColorTableH table = GDALGetRasterColorTable(band);
    KCPDebug(kTag, "draw PaletteIndex color_table= %d", table ? 1 : 0);
    const int entries = table ? GDALGetColorEntryCount(table) : 0;
    KCPDebug(kTag, "color_count %d", entries);
    // The null test must come first, as the interpretation is asked of the table itself.
    if (!table || GDALGetPaletteInterpretation(table) != GPI_RGB) {
        KCPError(KCE_Warning, KGDALW_PaletteTable, "%s",
                 "color table open fiald, only support RGB now!");
        return std::nullopt;
    }
    // Indices of any integer type are looked up (a 16-bit classification
    // has more than 256 classes); a real-valued band is no index.
    if (!isIntegerType(GDALGetRasterDataType(band))) {
        KCPError(KCE_Warning, KGDALW_PaletteType, "%s", "index bands only support Byte now!");
        return std::nullopt;
    }
    KGDALBandLayout layout(Palette);
    layout.m_bands = {paletteBand};
    layout.m_noData = noDataOf(band);
    // Indices the table lacks stay black.
    const int kept = std::min(entries, kMaxPaletteEntries);
    // At least 256 slots are made, so a table of 16 colours still answers the indices 16 to 255,
    // with black. A table of 1000 colours gets 1000 slots, and valuesToRgb handles indices beyond
    // them.
    layout.m_palette.assign(std::max(kept, 256), {0, 0, 0});
    for (int i = 0; i < kept; ++i) {
        const GDALColorEntry* entry = GDALGetColorEntry(table, i);
        if (!entry) continue;
        layout.m_palette[i] = {static_cast<unsigned char>(entry->c1),
                               static_cast<unsigned char>(entry->c2),
                               static_cast<unsigned char>(entry->c3)};
    }
    return layout;
}

std::optional<KGDALBandLayout> KGDALBandLayout::chooseRgba(GDALDatasetH dataset,
                                                           const KGDALImageRequest& request) {
    const int count = GDALGetRasterCount(dataset);
    traceBuilder("draw createBitmapFromBandsRGBA_test ", request, count);
    if (count < 3) return std::nullopt;
    int red = 0, green = 0, blue = 0, alpha = 0;
    for (int band = 1; band <= count; ++band) {
        // If two bands claim the same colour, the later one replaces the earlier.
        switch (GDALGetRasterColorInterpretation(GDALGetRasterBand(dataset, band))) {
            case GCI_RedBand:
                red = band;
                break;
            case GCI_GreenBand:
                green = band;
                break;
            case GCI_BlueBand:
                blue = band;
                break;
            case GCI_AlphaBand:
                alpha = band;
                break;
            default:
                break;
        }
    }
    if (!red || !green || !blue) {
        KCPDebug(kTag, "RGBA bands lesser! ");
        return std::nullopt;
    }
    KGDALBandLayout layout(Rgba);
    // The order is by colour, not by position in the file: a file stored blue, green, red gives
    // {3, 2, 1}. toRgb relies on this, and on alpha coming fourth.
    layout.m_bands = {red, green, blue};
    // Where alpha is 0 the layers below show through.
    if (alpha) layout.m_bands.push_back(alpha);
    layout.m_hasAlpha = alpha != 0;
    return layout;
}

std::optional<KGDALBandLayout> KGDALBandLayout::chooseThreeBands(GDALDatasetH dataset,
                                                                 const KGDALImageRequest& request) {
    const int count = GDALGetRasterCount(dataset);
    traceBuilder("draw createBitmapFromUndefinedBandsRGB_test ", request, count);
    // Exactly three bands are taken as red, green and blue in file order, whatever colours they
    // claim; with four there would be no telling which to leave out.
    if (count != 3) return std::nullopt;
    KGDALBandLayout layout(ThreeBand);
    layout.m_bands = {1, 2, 3};
    return layout;
}

std::optional<KGDALBandLayout> KGDALBandLayout::chooseSingleBand(GDALDatasetH dataset) {
    KCPDebug(kTag, "draw createBitmapFromUndefinedBandsOne_test ");
    const int count = GDALGetRasterCount(dataset);
    KCPDebug(kTag, "raster_count = %d ", count);
    // One band, or a grey band with an alpha band.
    int grey = count == 1 ? 1 : 0;
    int alpha = 0;
    if (count == 2) {
        for (int b = 1; b <= 2; ++b) {
            const bool isAlpha =
                GDALGetRasterColorInterpretation(GDALGetRasterBand(dataset, b)) == GCI_AlphaBand;
            (isAlpha ? alpha : grey) = b;
        }
        // Two bands without an alpha give no hint which to show, so neither is. Two alpha bands
        // end the same way, since grey was then not set.
        if (!alpha) grey = 0;
    }
    if (!grey) return std::nullopt;
    GDALRasterBandH band = GDALGetRasterBand(dataset, grey);
    KCPDebug(kTag, "datatype = %d ", GDALGetRasterDataType(band));
    // These limits go to the trace alone; the greys depend on the stretch, not on them.
    KCPDebug(kTag, "dMin = %f, dMax = %f ", GDALGetRasterMinimum(band, nullptr),
             GDALGetRasterMaximum(band, nullptr));
    KGDALBandLayout layout(SingleBand);
    layout.m_bands = {grey};
    // Alpha goes second, where valuesToRgb looks for it.
    if (alpha) layout.m_bands.push_back(alpha);
    layout.m_hasAlpha = alpha != 0;
    layout.m_noData = noDataOf(band);
    return layout;
}

bool KGDALBandLayout::read(GDALDatasetH dataset, const KPixelWindow& window, int width, int height,
                           KRgbImage& image, std::vector<unsigned char>& scratch) const {
    // Widened before multiplying, since 50000 x 50000 pixels already exceed a 32-bit int.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.width = width;
    image.height = height;
    image.hasTransparency = false;
    // The image may be a reused one, so the marks of the last picture are dropped. Kinds that have
    // no transparency leave the array empty.
    image.opaque.clear();
    bool read = width > 0 && height > 0 && KCPGrowBuffer(image.rgb, pixels * 3);
    if (read && readsValues()) {
        std::vector<double> values;
        // The buffer's address is taken after it has grown, which the order of the && guarantees;
        // an address taken earlier could be stale.
        read = KCPGrowBuffer(values, pixels * m_bands.size()) &&
               readBands(dataset, window, width, height, GDT_Float64, values.data());
        if (read) valuesToRgb(values, image);
    } else if (read) {
        // Three bands are read straight into the picture.
        std::vector<unsigned char>& bytes = m_kind == ThreeBand ? image.rgb : scratch;
        // The scratch buffer grows just for data that still needs converting. GDAL clamps wider
        // values to the byte range here, so 300 arrives as 255.
        read = (m_kind == ThreeBand || KCPGrowBuffer(scratch, pixels * m_bands.size())) &&
               readBands(dataset, window, width, height, GDT_Byte, bytes.data());
        if (read && m_kind != ThreeBand) toRgb(scratch, image);
    }
    if (!read) {
        // An empty size, a buffer that could not grow and a failed read all end here. The image
        // already has its new width and height by then, so its content counts only when the result
        // is true.
        KCPError(KCE_Warning, KGDALW_Read, "%s", "rasterio error!");
        return false;
    }
    return true;
}

bool KGDALBandLayout::readPart(GDALDatasetH dataset, const KPixelWindow& window, int width,
                               int height, const KPixelBox& part, KRgbImage& image,
                               std::vector<unsigned char>& scratch) const {
    // Raster pixels per picture pixel, usually fractional; width and height must not be 0. A
    // window at x = 10 with 50 columns drawn 200 wide gives 0.25, so a part at 100 that is 40 wide
    // reads from x = 35 over 10 columns. A single band without a fixed stretch is stretched from
    // the part's own values, so neighbouring parts may differ in grey.
    const double columnsPerPixel = window.columns / width;
    const double rowsPerPixel = window.rows / height;
    KPixelWindow piece;
    piece.x = window.x + part.x * columnsPerPixel;
    piece.y = window.y + part.y * rowsPerPixel;
    piece.columns = part.width * columnsPerPixel;
    piece.rows = part.height * rowsPerPixel;
    return read(dataset, piece, part.width, part.height, image, scratch);
}

bool KGDALBandLayout::readBands(GDALDatasetH dataset, const KPixelWindow& window, int width,
                                int height, GDALDataType type, void* buffer) const {
    // GDAL takes the exact window in its extra arguments and, beside it, the
    // whole pixels that hold it.
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    // Without this flag GDAL ignores the four fractional fields and reads the whole-pixel window.
    extra.bFloatingPointWindowValidity = TRUE;
    extra.dfXOff = window.x;
    extra.dfYOff = window.y;
    extra.dfXSize = window.columns;
    extra.dfYSize = window.rows;
    const int rasterWidth = GDALGetRasterXSize(dataset);
    const int rasterHeight = GDALGetRasterYSize(dataset);
    // The start is rounded down and the end up, then both are held inside the raster with at least
    // one pixel between them. A window at x = 12.25 of 0.5 columns gives 12 to 13, and one
    // starting at the right edge of 100 columns gives 99 to 100.
    const int column = std::clamp(static_cast<int>(std::floor(window.x)), 0, rasterWidth - 1);
    const int row = std::clamp(static_cast<int>(std::floor(window.y)), 0, rasterHeight - 1);
    const int columnEnd =
        std::clamp(static_cast<int>(std::ceil(window.x + window.columns)), column + 1, rasterWidth);
    const int rowEnd =
        std::clamp(static_cast<int>(std::ceil(window.y + window.rows)), row + 1, rasterHeight);

    const int bandCount = static_cast<int>(m_bands.size());
    std::vector<int> bands = m_bands;
    // GDAL's own complaint is replaced by the layer's warning.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    const GSpacing size = GDALGetDataTypeSizeBytes(type);
    // The three spacings interleave the bands: band b of pixel i lies at element i * bandCount +
    // b. For four byte bands they are 4, width * 4 and 1. The converters index the buffer by this
    // rule.
    const CPLErr result = GDALDatasetRasterIOEx(
        dataset, GF_Read, column, row, columnEnd - column, rowEnd - row, buffer, width, height,
        type, bandCount, bands.data(), size * bandCount,
        static_cast<GSpacing>(width) * bandCount * size, size, &extra);
    // The error handlers form a stack, so this must be reached on every way out after the push.
    CPLPopErrorHandler();
    return result == CE_None;
}

void KGDALBandLayout::toRgb(const std::vector<unsigned char>& bytes, KRgbImage& image) const {
    const std::size_t pixels =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    unsigned char* out = image.rgb.data();
    if (m_kind != Rgba) return;
    const std::size_t step = m_bands.size();
    // Made only when there is an alpha band; otherwise the array stays empty, as read left it.
    if (m_hasAlpha) image.opaque.assign(pixels, 1);
    for (std::size_t i = 0; i < pixels; ++i, out += 3) {
        std::copy_n(&bytes[i * step], 3, out);
        // Alpha acts as a switch, with no blending: 0 hides the pixel, and 1 shows it as fully as
        // 255.
        if (m_hasAlpha && bytes[i * step + 3] == 0) {
            makeTransparent(image, i);
        } else if (m_hasAlpha) {
            keepOffTheKey(out);
        }
    }
}

bool KGDALBandLayout::isTransparentValue(double value) const {
    // NaN is hidden even when the band declares no nodata value, which keeps it out of the stretch
    // and the palette lookup.
    if (std::isnan(value)) return true;
    return m_noData && (value == *m_noData || (std::isnan(*m_noData) && std::isnan(value)));
}

void KGDALBandLayout::valuesToRgb(const std::vector<double>& values, KRgbImage& image) const {
    const std::size_t pixels =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    const std::size_t step = m_bands.size();
    // Which pixels show: not the nodata value, not alpha 0.
    image.opaque.assign(pixels, 1);
    // The first band's values are gathered without gaps, as KGreyStretch::of expects; with an
    // alpha band they come from positions 0, 2, 4 and so on.
    std::vector<double> own(pixels);
    bool anyTransparent = false;
    for (std::size_t i = 0; i < pixels; ++i) {
        own[i] = values[i * step];
        const bool hidden = isTransparentValue(own[i]) || (m_hasAlpha && values[i * step + 1] == 0);
        // Just the mark is set in this pass, because the stretch needs the marks of all pixels
        // before the first grey can be computed. Colours follow in the second pass.
        if (hidden) image.opaque[i] = 0;
        anyTransparent = anyTransparent || hidden;
    }
    const unsigned char* shown = anyTransparent ? image.opaque.data() : nullptr;
    // A fixed stretch takes precedence over measuring. A palette layout without one gets a default
    // stretch here, which it does not use.
    const KGreyStretch stretch = m_kind == SingleBand && !m_fixedStretch
                                     ? KGreyStretch::of(own.data(), shown, pixels)
                                     : m_fixedStretch.value_or(KGreyStretch{});
    unsigned char* out = image.rgb.data();
    for (std::size_t i = 0; i < pixels; ++i, out += 3) {
        if (!image.opaque[i]) {
            makeTransparent(image, i);
            continue;
        }
        if (m_kind == Palette) {
            const double index = own[i];
            // The range is tested on the double, since converting a negative or too large one to
            // an index would be undefined.
            const bool inTable = index >= 0 && index < static_cast<double>(m_palette.size());
            const std::array<unsigned char, 3> black{0, 0, 0};
            const auto& colour = inTable ? m_palette[static_cast<std::size_t>(index)] : black;
            std::copy(colour.begin(), colour.end(), out);
        } else {
            out[0] = out[1] = out[2] = stretch.grey(own[i]);
        }
        // A picture with nothing hidden keeps its exact colours, the key colour included.
        if (anyTransparent) keepOffTheKey(out);
    }
}
