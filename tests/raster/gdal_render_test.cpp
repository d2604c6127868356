// Each real raster drawn alone through a map control lands where GDAL's
// geotransform puts it, and shows what GDAL reads there: colour rasters
// match gdal_translate's picture of the same window at the same size, and
// single-band rasters follow the mean +/- 2 sigma grey stretch of the bytes
// GDAL reads.

#include <gdal_utils.h>
#include <gtest/gtest.h>

#include <cmath>

#include "../support/peer_tools.h"
#include "map/layer.h"
#include "raster/gdal/gdal_data_set.h"
#include "raster/gdal/gdal_data_source.h"
#include "raster/gdal/gdal_driver.h"
#include "raster_test_support.h"

namespace {

struct RasterFile {
    const char* name;
    const char* extension;
    bool palette = false;
};

// Where the layer should draw the window and what it reads: the map window,
// its place on the screen and its pixels in the raster, each computed from
// GDAL's geotransform.
struct ExpectedDraw {
    int x = 0, y = 0, width = 0, height = 0;
    int column = 0, row = 0, columns = 0, rows = 0;
};

// Pixel positions and sizes are truncated; what floating-point noise puts a
// hair below a whole number counts as that number.
int truncated(double value) {
    return static_cast<int>(value + 1e-6);
}

ExpectedDraw expectedDraw(const GdalGeometry& gdal, const KRect& view, double scale) {
    const double* g = gdal.transform;
    const double left = g[0], right = g[0] + gdal.width * g[1];
    const double top = std::max(g[3], g[3] + gdal.height * g[5]);
    const double bottom = std::min(g[3], g[3] + gdal.height * g[5]);
    const double windowLeft = std::max(left, view.m_left);
    const double windowRight = std::min(right, view.m_right);
    const double windowTop = std::min(top, view.m_top);
    const double windowBottom = std::max(bottom, view.m_bottom);
    ExpectedDraw draw;
    draw.x = truncated((windowLeft - view.m_left) / scale);
    draw.y = truncated((view.m_top - windowTop) / scale);
    draw.width = truncated((windowRight - windowLeft) / scale);
    draw.height = truncated((windowTop - windowBottom) / scale);
    const double columnSize = (right - left) / gdal.width;
    const double rowSize = (top - bottom) / gdal.height;
    draw.column = truncated((windowLeft - left) / columnSize);
    draw.columns = truncated((windowRight - left) / columnSize) - draw.column;
    draw.row = truncated(gdal.height - (windowTop - bottom) / rowSize);
    draw.rows = truncated(gdal.height - (windowBottom - bottom) / rowSize) - draw.row;
    return draw;
}

class GDALRenderTest : public ::testing::Test {
protected:
    KDataSet* open(const RasterFile& file, const std::string& folder) {
        KRef<KParameters> parameters = stringParameters(
            {{"DRIVER", "GDAL"}, {"DIR", folder.c_str()}, {"EXT", file.extension}});
        return m_driver.open(parameters.get())->openDataSet(file.name);
    }

    // Draws the file alone; the view fits its extent with a margin, or is
    // the given centre and scale.
    ExpectedDraw draw(MapView& view, const RasterFile& file, const std::string& folder,
                      const double* center = nullptr, double scale = 0.0) {
        KDataSet* dataSet = open(file, folder);
        EXPECT_NE(dataSet, nullptr);
        if (!dataSet) return {};
        KRef<KLayer> layer(dataSet->createLayer());
        view.show(layer.get());
        if (center) {
            view.setView(center[0], center[1], scale);
        } else {
            view.fit(static_cast<KGDALDataSet*>(dataSet)->getEnvelope(), 0.1);
        }
        view.draw();
        const std::string path = folder + "/" + file.name + "." + file.extension;
        return expectedDraw(gdalGeometry(path), view.control().getMapBounds(),
                            view.control().m_mapscale);
    }

    KGDALDriver m_driver;
    const std::string m_folder = testDataPath("raster");
};

void expectWhiteAround(const MapView& view, const ExpectedDraw& at) {
    int drawnOutside = 0;
    for (int x = at.x - 1; x <= at.x + at.width; ++x) {
        for (int y : {at.y - 1, at.y + at.height}) {
            if (x >= 0 && y >= 0 && x < view.width() && y < view.height())
                drawnOutside += !view.isWhite(x, y);
        }
    }
    for (int y = at.y; y < at.y + at.height; ++y) {
        for (int x : {at.x - 1, at.x + at.width}) {
            if (x >= 0 && x < view.width()) drawnOutside += !view.isWhite(x, y);
        }
    }
    EXPECT_EQ(drawnOutside, 0);
}

class ColourRasterTest : public GDALRenderTest, public ::testing::WithParamInterface<RasterFile> {};

// Where the alpha band is 0 the picture shows the white background, as a
// viewer draws the raster over its map.
void whiteWhereTransparent(Picture& picture, const std::vector<unsigned char>& alpha) {
    ASSERT_EQ(alpha.size() * 3, picture.rgb.size());
    for (std::size_t i = 0; i < alpha.size(); ++i)
        if (alpha[i] == 0) std::fill_n(&picture.rgb[3 * i], 3, 255);
}

bool hasAlpha(const RasterFile& file) {
    return std::string(file.name).find("rgba") != std::string::npos;
}

TEST_P(ColourRasterTest, WholeRasterMatchesGdalTranslate) {
    REQUIRE_PEER_TOOLS("gdal_translate");
    const RasterFile& file = GetParam();
    MapView view(240, 230);
    const ExpectedDraw at = draw(view, file, m_folder);
    ASSERT_GT(at.width, 150);
    const std::string path = m_folder + "/" + file.name + "." + file.extension;
    Picture reference = gdalTranslatePicture(path, at.column, at.row, at.columns, at.rows, at.width,
                                             at.height, file.palette);
    ASSERT_FALSE(reference.rgb.empty());
    if (hasAlpha(file)) {
        whiteWhereTransparent(reference, readBandBytes(path, 4, at.column, at.row, at.columns,
                                                       at.rows, at.width, at.height));
    }
    const Picture drawn = surfacePart(view, at.x, at.y, at.width, at.height);
    for (double difference : meanDifferences(drawn, reference)) EXPECT_LE(difference, 1.0);
    expectWhiteAround(view, at);
}

// Zoomed in, the view's edges cut raster pixels: each screen pixel still
// shows the raster pixel under its centre, as gdalwarp places it.
TEST_P(ColourRasterTest, ZoomedInViewMatchesGdalwarp) {
    REQUIRE_PEER_TOOLS("gdal_translate", "gdalwarp");
    const RasterFile& file = GetParam();
    const std::string path = m_folder + "/" + file.name + "." + file.extension;
    const struct {
        double scale;
        int width, height;
    } views[] = {{1.0 / 512, 200, 160}, {1.0 / 4096, 160, 120}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.scale);
        MapView view(v.width, v.height);
        // A centre and scale that binary fractions hold exactly.
        const double center[2] = {6.125, 49.75};
        const ExpectedDraw at = draw(view, file, m_folder, center, v.scale);
        EXPECT_EQ(at.x, 0);
        EXPECT_EQ(at.width, v.width);
        EXPECT_EQ(at.height, v.height);
        Picture reference =
            gdalWarpPicture(path, view.control().getMapBounds(), v.width, v.height, file.palette);
        ASSERT_FALSE(reference.rgb.empty());
        if (hasAlpha(file)) {
            const std::vector<unsigned char> alpha =
                gdalWarpBytes(path, view.control().getMapBounds(), v.width, v.height, 4);
            ASSERT_FALSE(alpha.empty());
            whiteWhereTransparent(reference, alpha);
        }
        const Picture drawn = surfacePart(view, 0, 0, v.width, v.height);
        for (double difference : meanDifferences(drawn, reference)) EXPECT_LE(difference, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(RealRasters, ColourRasterTest,
                         ::testing::Values(RasterFile{"lux_elev_rgb", "tif"},
                                           RasterFile{"lux_elev_rgba", "tif"},
                                           RasterFile{"lux_elev_palette", "tif", true},
                                           RasterFile{"lux_elev_png", "png"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Band 1 read through GDAL at its own type, the whole window resampled to
// the output size; nodata values (and NaN) come back as none.
std::vector<std::optional<double>> readBandValues(const std::string& path, int column, int row,
                                                  int columns, int rows, int outWidth,
                                                  int outHeight) {
    GDALAllRegister();
    std::vector<double> values(static_cast<std::size_t>(outWidth) * outHeight);
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!dataset) return {};
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    const CPLErr result = GDALRasterIO(band, GF_Read, column, row, columns, rows, values.data(),
                                       outWidth, outHeight, GDT_Float64, 0, 0);
    GDALClose(dataset);
    if (result != CE_None) return {};
    std::vector<std::optional<double>> read;
    for (double v : values) {
        const bool absent = std::isnan(v) || (hasNoData && v == noData);
        read.push_back(absent ? std::nullopt : std::optional<double>(v));
    }
    return read;
}

// The bytes as values, those equal to the nodata value left out.
std::vector<std::optional<double>> asValues(const std::vector<unsigned char>& bytes,
                                            int noData) {
    std::vector<std::optional<double>> values;
    for (unsigned char b : bytes)
        values.push_back(b == noData ? std::nullopt : std::optional<double>(b));
    return values;
}

// The grey each value should get, from the values GDAL reads for the
// window: the stretch of the values present; -1 where there is none (the
// pixel is transparent).
std::vector<int> stretchedGreys(const std::vector<std::optional<double>>& values) {
    double sum = 0.0;
    int count = 0;
    for (const auto& v : values) {
        if (v) sum += *v, ++count;
    }
    const double mean = sum / count;
    double squares = 0.0;
    for (const auto& v : values) {
        if (!v) continue;
        const double d = std::floor(std::fabs(*v - mean));
        squares += d * d;
    }
    const double sigma = std::sqrt(squares / count);
    std::vector<int> greys;
    for (const auto& value : values) {
        if (!value) {
            greys.push_back(-1);
            continue;
        }
        const double v = *value;
        const double low = mean - 2 * sigma, high = mean + 2 * sigma;
        if (v <= low) {
            greys.push_back(0);
        } else if (v >= high) {
            greys.push_back(255);
        } else {
            greys.push_back(std::min(255, static_cast<int>(256 * (v - low) / (4 * sigma))));
        }
    }
    return greys;
}

// The values are those GDAL reads for the window (whole pixels), or given.
// Pixels without a value show the white background.
void expectGreyStretch(const MapView& view, const ExpectedDraw& at, const std::string& path,
                       std::vector<std::optional<double>> values = {}) {
    if (values.empty()) {
        values = readBandValues(path, at.column, at.row, at.columns, at.rows, at.width, at.height);
    }
    ASSERT_EQ(values.size(), static_cast<std::size_t>(at.width) * at.height);
    const std::vector<int> greys = stretchedGreys(values);
    int wrong = 0;
    for (int y = 0; y < at.height; ++y) {
        for (int x = 0; x < at.width; ++x) {
            const std::uint32_t pixel = view.pixel(at.x + x, at.y + y);
            const int grey = greys[std::size_t(y) * at.width + x];
            if (grey < 0) {
                wrong += pixel != 0x00ffffff;
                continue;
            }
            const bool isGrey =
                (pixel & 0xff) == ((pixel >> 8) & 0xff) && (pixel & 0xff) == ((pixel >> 16) & 0xff);
            wrong += !isGrey || std::abs(int(pixel & 0xff) - grey) > 1;
        }
    }
    EXPECT_EQ(wrong, 0);
}

class GreyRasterTest : public GDALRenderTest, public ::testing::WithParamInterface<RasterFile> {};

TEST_P(GreyRasterTest, SingleBandFollowsTheGreyStretch) {
    const RasterFile& file = GetParam();
    MapView view(120, 110);
    const ExpectedDraw at = draw(view, file, m_folder);
    ASSERT_GT(at.width, 80);
    expectGreyStretch(view, at, m_folder + "/" + file.name + "." + file.extension);
    expectWhiteAround(view, at);
}

INSTANTIATE_TEST_SUITE_P(RealRasters, GreyRasterTest,
                         ::testing::Values(RasterFile{"lux_elev", "tif"},
                                           RasterFile{"lux_elev_hfa", "img"},
                                           RasterFile{"geomatrix", "tif"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The elevation scaled to bytes by GDAL spreads over the whole stretch, so
// every part of the rule is used: black below, a ramp, white above.
TEST_F(GDALRenderTest, ElevationScaledToBytesUsesTheWholeStretch) {
    REQUIRE_PEER_TOOLS("gdalwarp");
    ScratchFolder folder;
    GDALAllRegister();
    GDALDatasetH source = GDALOpen((m_folder + "/lux_elev.tif").c_str(), GA_ReadOnly);
    ASSERT_NE(source, nullptr);
    const char* arguments[] = {"-ot", "Byte", "-scale", "150", "560", "0", "255", nullptr};
    GDALTranslateOptions* options = GDALTranslateOptionsNew(const_cast<char**>(arguments), nullptr);
    GDALDatasetH scaled =
        GDALTranslate(folder.file("elev_bytes.tif").c_str(), source, options, nullptr);
    GDALTranslateOptionsFree(options);
    ASSERT_NE(scaled, nullptr);
    GDALClose(scaled);
    GDALClose(source);

    MapView view(200, 190);
    const ExpectedDraw at = draw(view, RasterFile{"elev_bytes", "tif"}, folder.path().string());
    expectGreyStretch(view, at, folder.file("elev_bytes.tif"));
    // Zoomed in, the stretch is that of the window alone.
    const double center[2] = {6.125, 49.75};
    const ExpectedDraw inside =
        draw(view, RasterFile{"elev_bytes", "tif"}, folder.path().string(), center, 1.0 / 512);
    const std::vector<unsigned char> bytes =
        gdalWarpBytes(folder.file("elev_bytes.tif"), view.control().getMapBounds(), 200, 190);
    ASSERT_FALSE(bytes.empty());
    // The elevation's nodata value, out of the byte range, became 0.
    expectGreyStretch(view, inside, folder.file("elev_bytes.tif"), asValues(bytes, 0));
}

}  // namespace
