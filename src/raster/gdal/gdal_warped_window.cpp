/*
 * KGDALWarpWindow splits the source's bands into colour bands and an optional alpha band, has
 * createTarget build a georeferenced dataset in memory, and lets GDAL fill it. The colour bands
 * become target bands 1 to n in their source order, and the target's alpha band follows as n + 1;
 * the warp options must describe this same layout. The target is held by a smart pointer from its
 * creation, so a failed warp closes it.
 */
#include "raster/gdal/gdal_warped_window.h"

#include <cpl_conv.h>
#include <gdalwarper.h>

#include <vector>

namespace {

// The first alpha band of the raster (1-based), or 0.
int alphaBandOf(GDALDatasetH dataset) {
    for (int b = 1; b <= GDALGetRasterCount(dataset); ++b) {
        if (GDALGetRasterColorInterpretation(GDALGetRasterBand(dataset, b)) == GCI_AlphaBand) {
            return b;
        }
    }
    return 0;
}

// Three bands that say nothing of their colours are red, green and blue
// (as the three-band layout reads them); named so, they stay readable with
// the alpha band added.
GDALColorInterp interpretationOf(GDALDatasetH source, int band, int colourBands) {
    const GDALColorInterp own = GDALGetRasterColorInterpretation(GDALGetRasterBand(source, band));
    // The red, green and blue constants follow one another, so band 2 gets GCI_RedBand + 1, which
    // is green.
    if (colourBands == 3 && own == GCI_Undefined) {
        return static_cast<GDALColorInterp>(GCI_RedBand + band - 1);
    }
    return own;
}

// An in-memory dataset over the window with the source's colour bands, then
// one alpha band.
GDALDatasetH createTarget(GDALDatasetH source, const std::vector<int>& bands, const KRect& window,
                          int width, int height, const std::string& mapWkt) {
    GDALDriverH memory = GDALGetDriverByName("MEM");
    if (!memory) return nullptr;
    // The first colour band sets the type of the target's colour bands, so the list must not be
    // empty; the caller makes sure of that.
    const GDALDataType type = GDALGetRasterDataType(GDALGetRasterBand(source, bands.front()));
    // It is created without bands, because the loop adds them one by one.
    GDALDatasetH target = GDALCreate(memory, "", width, height, 0, type, nullptr);
    if (!target) return nullptr;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        GDALAddBand(target, type, nullptr);
        GDALRasterBandH from = GDALGetRasterBand(source, bands[i]);
        GDALRasterBandH to = GDALGetRasterBand(target, static_cast<int>(i) + 1);
        GDALSetRasterColorInterpretation(
            to, interpretationOf(source, bands[i], static_cast<int>(bands.size())));
        if (GDALColorTableH table = GDALGetRasterColorTable(from)) {
            GDALSetRasterColorTable(to, table);
        }
        int hasNoData = 0;
        const double noData = GDALGetRasterNoDataValue(from, &hasNoData);
        // GDAL returns a number even when the band has no nodata value; only the flag tells the
        // two cases apart.
        if (hasNoData) GDALSetRasterNoDataValue(to, noData);
    }
    GDALAddBand(target, GDT_Byte, nullptr);
    GDALSetRasterColorInterpretation(GDALGetRasterBand(target, GDALGetRasterCount(target)),
                                     GCI_AlphaBand);
    // Left edge, pixel width and rotation, then top edge, rotation and pixel height, negative
    // because rows run downwards. A window from 1000 to 1400 and from 800 down to 500, at 200 x
    // 150 pixels, gives steps of 2 and -2.
    double transform[6] = {window.m_left, (window.m_right - window.m_left) / width,
                           0.0,           window.m_top,
                           0.0,           -(window.m_top - window.m_bottom) / height};
    GDALSetGeoTransform(target, transform);
    GDALSetProjection(target, mapWkt.c_str());
    return target;
}

}  // namespace

KGDALDatasetPtr KGDALWarpWindow(GDALDatasetH source, const std::string& sourceWkt,
                                const std::string& mapWkt, const KRect& window, int width,
                                int height) {
    // Width and height are divisors in the target's transform, so zero must stop here.
    if (!source || width <= 0 || height <= 0) return nullptr;
    const int sourceAlpha = alphaBandOf(source);
    std::vector<int> bands;
    for (int b = 1; b <= GDALGetRasterCount(source); ++b) {
        if (b != sourceAlpha) bands.push_back(b);
    }
    // A raster with nothing but an alpha band has no colours to warp.
    if (bands.empty()) return nullptr;
    KGDALDatasetPtr target(createTarget(source, bands, window, width, height, mapWkt));
    if (!target) return nullptr;

    GDALWarpOptions* options = GDALCreateWarpOptions();
    options->nBandCount = static_cast<int>(bands.size());
    // Both arrays come from CPLMalloc because GDALDestroyWarpOptions frees them with GDAL's own
    // allocator.
    options->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int) * bands.size()));
    options->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int) * bands.size()));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        options->panSrcBands[i] = bands[i];
        options->panDstBands[i] = static_cast<int>(i) + 1;
    }
    // 0 stands for no source alpha. For red, green, blue and alpha in bands 1 to 4, three bands
    // are mapped and alpha is 4 on both sides.
    options->nSrcAlphaBand = sourceAlpha;
    options->nDstAlphaBand = static_cast<int>(bands.size()) + 1;
    // Nearest neighbour: palette indexes and class values must not be
    // blended.
    options->eResampleAlg = GRA_NearestNeighbour;
    // The nodata value of a single band stays transparent, not a value
    // spread into its neighbours.
    int hasNoData = 0;
    const double noData =
        GDALGetRasterNoDataValue(GDALGetRasterBand(source, bands.front()), &hasNoData);
    // The nodata arrays hold one entry for each warped band, so a single value is enough here.
    if (hasNoData && bands.size() == 1) {
        options->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
        options->padfSrcNoDataReal[0] = noData;
        options->padfDstNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
        options->padfDstNoDataReal[0] = noData;
    }
    // The transformation may be approximated to within an eighth of a pixel, which spares an exact
    // calculation for every pixel.
    const CPLErr error = GDALReprojectImage(
        source, sourceWkt.c_str(), static_cast<GDALDatasetH>(target.get()), mapWkt.c_str(),
        GRA_NearestNeighbour, 0.0, 0.125, nullptr, nullptr, options);
    // The options are freed before the result is tested, so both ways out release them.
    GDALDestroyWarpOptions(options);
    if (error != CE_None) return nullptr;
    return target;
}
