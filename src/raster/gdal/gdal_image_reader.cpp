/*
 * Makes packed RGB pictures of raster windows that all share one band layout and, for a single
 * band, one grey stretch. Opening settles both: the layout is chosen for the whole extent at full
 * size, and a lone band is sampled once for its contrast. Each read then has the layout fill an
 * image buffer kept between calls, and copies it out with transparent pixels blackened. The
 * dataset handle is borrowed, so the data set must stay open while the reader is in use.
 */
#include "raster/gdal/gdal_image_reader.h"

#include <cpl_error.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kcp/kcp_error.h"
#include "raster/gdal/gdal_data_set.h"

namespace {

// The stretch of a whole raster is taken from a picture of it at most this
// many pixels on a side: enough for its mean and spread, and cheap even for
// a raster too large to read whole.
constexpr int kStretchSample = 1024;

std::optional<KGreyStretch> wholeRasterStretch(GDALDatasetH dataset) {
    const int width = GDALGetRasterXSize(dataset);
    const int height = GDALGetRasterYSize(dataset);
    // Both sides shrink by the same factor: 4096 x 2048 is divided by 4 and sampled at 1024 x 512.
    // The lower bound of 1.0 keeps a small raster at its own size, and a very narrow one still
    // gets one pixel on its short side.
    const double shrink = std::max(1.0, double(std::max(width, height)) / kStretchSample);
    const int sampleWidth = std::max(1, static_cast<int>(width / shrink));
    const int sampleHeight = std::max(1, static_cast<int>(height / shrink));
    std::vector<double> values(static_cast<std::size_t>(sampleWidth) * sampleHeight);
    // GDAL's own message is silenced because the caller reports the failure. The handler is popped
    // before the result is tested, so no return leaves it installed.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    const CPLErr result = GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, width, height,
                                       values.data(), sampleWidth, sampleHeight, GDT_Float64, 0, 0);
    CPLPopErrorHandler();
    if (result != CE_None) return std::nullopt;
    // Nodata pixels take no part in the contrast.
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(GDALGetRasterBand(dataset, 1), &hasNoData);
    std::vector<unsigned char> shown(values.size(), 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        shown[i] = !std::isnan(values[i]) && !(hasNoData && values[i] == noData);
    return KGreyStretch::of(values.data(), shown.data(), values.size());
}

}  // namespace

std::unique_ptr<KGDALImageReader> KGDALImageReader::open(const KGDALDataSet& dataSet) {
    GDALDatasetH dataset = dataSet.getHandle();
    KGDALImageRequest request;
    request.envelope = request.window = dataSet.getEnvelope();
    request.width = dataSet.getWidth();
    request.height = dataSet.getHeight();
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(dataset, request);
    if (!layout) {
        KCPError(KCE_Warning, KGDALW_NoLayout, "%s", "bands only support RGBA PaletteIndex now!");
        return nullptr;
    }
    if (layout->kind() == KGDALBandLayout::SingleBand) {
        std::optional<KGreyStretch> stretch = wholeRasterStretch(dataset);
        if (!stretch) {
            KCPError(KCE_Warning, KGDALW_Read, "%s", "rasterio error!");
            return nullptr;
        }
        layout->setFixedStretch(*stretch);
    }
    return std::unique_ptr<KGDALImageReader>(new KGDALImageReader(dataset, std::move(*layout)));
}

bool KGDALImageReader::read(int column, int row, int columns, int rows, int outWidth, int outHeight,
                            unsigned char* rgb) {
    const KPixelWindow window = KPixelWindow::whole(column, row, columns, rows);
    if (!m_layout.read(m_dataset, window, outWidth, outHeight, m_image, m_scratch)) return false;
    // The caller's buffer must hold outWidth * outHeight * 3 bytes; a failed read leaves it
    // untouched.
    std::memcpy(rgb, m_image.rgb.data(), static_cast<std::size_t>(outWidth) * outHeight * 3);
    // The pictures made here have no transparency: a transparent pixel is
    // black.
    if (m_image.hasTransparency) {
        for (std::size_t i = 0; i < m_image.opaque.size(); ++i)
            if (!m_image.opaque[i]) std::fill_n(rgb + 3 * i, 3, 0);
    }
    return true;
}
