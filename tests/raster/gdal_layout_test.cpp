// How the bands of a raster become a picture: the palette, RGBA,
// three-band and single-band layouts, tried in that order, and the warnings
// of the layouts that do not fit. Built on GDAL's in-memory rasters.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <type_traits>

#include "raster/gdal/gdal_image.h"
#include "raster_test_support.h"

namespace {

// Gives unique_ptr a way to release a GDAL handle, which is a plain void pointer, so each raster
// in these tests is closed when its DatasetPtr goes out of scope, even when an ASSERT leaves the
// test early.
struct DatasetCloser {
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
using DatasetPtr = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser>;

// Builds an 8 x 8 raster. The colours go to bands 1, 2, 3 and so on in list order; bands past the
// end of the list keep the driver's default interpretation. The list must not be longer than the
// band count, as each entry addresses a band.
DatasetPtr memoryRaster(int bands, GDALDataType type,
                        std::initializer_list<GDALColorInterp> colours = {}) {
    // Must come before the driver lookup, which finds "MEM" only once the drivers are registered.
    // Repeated calls do no harm.
    GDALAllRegister();
    DatasetPtr dataset(GDALCreate(GDALGetDriverByName("MEM"), "", 8, 8, bands, type, nullptr));
    int band = 1;
    for (GDALColorInterp colour : colours) {
        GDALSetRasterColorInterpretation(GDALGetRasterBand(dataset.get(), band++), colour);
    }
    return dataset;
}

// Gives the whole band one value. A failed ASSERT here returns from this helper only, and the
// calling test goes on; the same holds for writeBand.
void fillBand(GDALDatasetH dataset, int band, double value) {
    ASSERT_EQ(GDALFillRaster(GDALGetRasterBand(dataset, band), value, 0), CE_None);
}

// Gives band 1 a table whose entry i is (i, 2i mod 256, 255 - i), so a colour read back tells
// which entry was used: 40 gives (40, 80, 215). Above 255 the red no longer fits a byte and the
// blue is negative, which the sixteen-bit test allows for by comparing low bytes.
void setPalette(GDALDatasetH dataset, GDALPaletteInterp interpretation, int entries) {
    GDALColorTableH table = GDALCreateColorTable(interpretation);
    for (int i = 0; i < entries; ++i) {
        const GDALColorEntry entry{static_cast<short>(i), static_cast<short>(2 * i % 256),
                                   static_cast<short>(255 - i), 255};
        GDALSetColorEntry(table, i, &entry);
    }
    GDALSetRasterColorTable(GDALGetRasterBand(dataset, 1), table);
    // The band keeps its own copy of the table, so this one still belongs to the helper and has to
    // be freed here.
    GDALDestroyColorTable(table);
}

// The rectangles are given as left, top, right, bottom. With 8 units across 8 pixels, one map unit
// is one pixel.
const KGDALImageRequest kRequest{KRect(0, 8, 8, 0), KRect(0, 8, 8, 0), 8, 8};
const KPixelWindow kAll = KPixelWindow::whole(0, 0, 8, 8);

// The first pixel of the picture the layout reads.
std::array<int, 3> firstPixel(const KGDALBandLayout& layout, GDALDatasetH dataset) {
    KRgbImage image;
    std::vector<unsigned char> scratch;
    EXPECT_TRUE(layout.read(dataset, kAll, 8, 8, image, scratch));
    return {image.rgb[0], image.rgb[1], image.rgb[2]};
}

TEST(GDALBandLayout, PaletteIndexSelectsTheTableColour) {
    DatasetPtr raster = memoryRaster(1, GDT_Byte, {GCI_PaletteIndex});
    setPalette(raster.get(), GPI_RGB, 256);
    fillBand(raster.get(), 1, 40);
    // Set up before choose is called, so that a warning raised during the choice would be
    // recorded.
    CaughtReports reports;
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(raster.get(), kRequest);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->kind(), KGDALBandLayout::Palette);
    EXPECT_FALSE(layout->allowsBlocks());
    EXPECT_EQ(firstPixel(*layout, raster.get()), (std::array<int, 3>{40, 80, 215}));
    EXPECT_TRUE(reports.warnings().empty());
}

TEST(GDALBandLayout, IndexBeyondTheTableIsBlack) {
    DatasetPtr raster = memoryRaster(1, GDT_Byte, {GCI_PaletteIndex});
    setPalette(raster.get(), GPI_RGB, 16);
    // The table ends at entry 15, so 200 has no entry. The expected black also shows that the
    // index is not clamped, since entry 15 would give (15, 30, 240).
    fillBand(raster.get(), 1, 200);
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(raster.get(), kRequest);
    ASSERT_TRUE(layout);
    EXPECT_EQ(firstPixel(*layout, raster.get()), (std::array<int, 3>{0, 0, 0}));
}

// Each case marks its only band as a palette index but makes the palette unusable in one way. The
// choice must report why and still end in the single-band layout. No band is filled, because only
// the choice is checked.
TEST(GDALBandLayout, UnusablePalettesWarnAndFallThroughToGrey) {
    const struct {
        const char* what;
        GDALDataType type;
        GDALPaletteInterp table;
        bool hasTable;
        int warning;
        const char* message;
    } cases[] = {
        {"grey table", GDT_Byte, GPI_Gray, true, 24,
         "color table open fiald, only support RGB now!"},
        {"no table", GDT_Byte, GPI_RGB, false, 24, "color table open fiald, only support RGB now!"},
        {"real-valued indices", GDT_Float32, GPI_RGB, true, 23,
         "index bands only support Byte now!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatasetPtr raster = memoryRaster(1, c.type, {GCI_PaletteIndex});
        // Without this call the band still claims to hold palette indices but has no table, which
        // is the "no table" case; its table kind is then unused.
        if (c.hasTable) setPalette(raster.get(), c.table, 16);
        CaughtReports reports;
        std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(raster.get(), kRequest);
        EXPECT_TRUE(reports.hasWarning(c.warning, c.message));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->kind(), KGDALBandLayout::SingleBand);
    }
}

// The bands are stored as blue, alpha, red, green and filled with 10, 255, 30, 20. Picking them by
// interpretation gives (30, 20, 10), while taking the first three in order would give (10, 255,
// 30).
TEST(GDALBandLayout, ColourBandsAreFoundByTheirInterpretation) {
    DatasetPtr raster =
        memoryRaster(4, GDT_Byte, {GCI_BlueBand, GCI_AlphaBand, GCI_RedBand, GCI_GreenBand});
    fillBand(raster.get(), 1, 10);
    fillBand(raster.get(), 2, 255);
    fillBand(raster.get(), 3, 30);
    fillBand(raster.get(), 4, 20);
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(raster.get(), kRequest);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->kind(), KGDALBandLayout::Rgba);
    EXPECT_EQ(firstPixel(*layout, raster.get()), (std::array<int, 3>{30, 20, 10}));
}

// ---- Values at their own type, nodata and alpha ----

// The picture of the whole 8 x 8 raster.
KRgbImage wholePicture(GDALDatasetH dataset) {
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(dataset, kRequest);
    KRgbImage image;
    std::vector<unsigned char> scratch;
    // The check on layout comes first, so an empty choice fails the test without being
    // dereferenced; the caller then gets an empty picture.
    EXPECT_TRUE(layout && layout->read(dataset, kAll, 8, 8, image, scratch));
    return image;
}

// Takes 64 values, row by row, and lets GDAL convert them from double to the band's type, so one
// helper serves byte, 16-bit and float bands. Fewer than 64 would make GDAL read past the end of
// the vector.
void writeBand(GDALDatasetH dataset, int band, std::vector<double> values) {
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, band), GF_Write, 0, 0, 8, 8, values.data(), 8,
                           8, GDT_Float64, 0, 0),
              CE_None);
}

// The grey of each pixel, -1 for a transparent one.
std::vector<int> greys(const KRgbImage& image) {
    std::vector<int> grey;
    for (std::size_t i = 0; i < image.rgb.size() / 3; ++i) {
        // The opaque mask is consulted only when the picture says it has transparency; otherwise
        // each pixel counts as shown.
        const bool shown = !image.hasTransparency || image.opaque[i];
        // The red byte stands for the grey, so this suits only pictures whose three channels are
        // equal.
        grey.push_back(shown ? image.rgb[3 * i] : -1);
    }
    return grey;
}

TEST(GDALBandLayout, AlphaZeroAndNodataAreTransparent) {
    DatasetPtr colours =
        memoryRaster(4, GDT_Byte, {GCI_RedBand, GCI_GreenBand, GCI_BlueBand, GCI_AlphaBand});
    // The three fills make every pixel (1, 254, 3), the key colour. Pixel 1 is opaque and must
    // therefore come back with its blue changed from 3 to 2.
    fillBand(colours.get(), 1, 1);
    fillBand(colours.get(), 2, 254);
    fillBand(colours.get(), 3, 3);
    std::vector<double> alpha(64, 255);
    alpha[0] = 0;
    writeBand(colours.get(), 4, alpha);
    const KRgbImage picture = wholePicture(colours.get());
    ASSERT_TRUE(picture.hasTransparency);
    EXPECT_EQ(picture.opaque[0], 0);
    EXPECT_EQ(picture.opaque[1], 1);
    // An opaque pixel of the key colour is moved off it.
    EXPECT_EQ((std::array<int, 3>{picture.rgb[3], picture.rgb[4], picture.rgb[5]}),
              (std::array<int, 3>{1, 254, 2}));

    // A grey band with an alpha band draws; alpha 0 and nodata are left
    // out of the picture and of the stretch.
    DatasetPtr grey = memoryRaster(2, GDT_Byte, {GCI_GrayIndex, GCI_AlphaBand});
    std::vector<double> values(64, 100);
    values[1] = 200;
    values[2] = 7;  // nodata
    values[3] = 50;
    values[4] = 250;  // under alpha 0
    writeBand(grey.get(), 1, values);
    // Set before the picture is made, so that the 7 at pixel 2 counts as absent and not as a dark
    // value.
    GDALSetRasterNoDataValue(GDALGetRasterBand(grey.get(), 1), 7);
    // Refills the vector from the first half of the test, making pixel 0 opaque again; only pixel
    // 4 is hidden now.
    alpha.assign(64, 255);
    alpha[4] = 0;
    writeBand(grey.get(), 2, alpha);
    const std::vector<int> shown = greys(wholePicture(grey.get()));
    EXPECT_EQ(shown[2], -1);
    EXPECT_EQ(shown[4], -1);
    // The stretch of the 62 values left: 60 of 100, one 200 and one 50.
    std::vector<double> left(60, 100);
    left.push_back(200);
    left.push_back(50);
    // The expected stretch is built from the visible values alone. Their mean is 6250 / 62, about
    // 100.8, and sigma about 14.1, so 100 becomes 124, 200 is cut to white and 50 to black.
    // Counting the 7 or the 250 would shift both figures.
    const KGreyStretch stretch = KGreyStretch::of(left.data(), nullptr, left.size());
    EXPECT_EQ(shown[0], stretch.grey(100));
    EXPECT_EQ(shown[1], stretch.grey(200));
    EXPECT_EQ(shown[3], stretch.grey(50));
}

TEST(GDALBandLayout, SingleBandsAreStretchedAtTheirOwnType) {
    const struct {
        const char* what;
        GDALDataType type;
        std::vector<double> values;
    } cases[] = {
        // 16-bit values above 255 (read as bytes they were all white).
        {"UInt16", GDT_UInt16, {300, 1000, 5000, 40000}},
        // Negative and fractional heights (read as bytes they were cut).
        {"Float32", GDT_Float32, {-1.0, 0.25, 12.5, 88.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatasetPtr raster = memoryRaster(1, c.type);
        std::vector<double> values(64);
        // Repeats the four values 16 times each, so the first four pixels hold one of each.
        for (int i = 0; i < 64; ++i) values[i] = c.values[i % 4];
        writeBand(raster.get(), 1, values);
        const std::vector<int> shown = greys(wholePicture(raster.get()));
        // Computed from the doubles that were written. Both band types hold these numbers exactly,
        // so the conversion loses nothing and the greys can be compared for equality. For UInt16,
        // 300 and 1000 come out near 84 and 87, close but still distinct.
        const KGreyStretch stretch = KGreyStretch::of(values.data(), nullptr, values.size());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(shown[i], stretch.grey(c.values[i])) << i;
        // Four different values, four different greys.
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), 4u);
    }
}

TEST(GDALBandLayout, SixteenBitPaletteIndicesAreLookedUp) {
    DatasetPtr raster = memoryRaster(1, GDT_UInt16, {GCI_PaletteIndex});
    setPalette(raster.get(), GPI_RGB, 300);
    // Entry 290 is (290, 68, -35), whose low bytes are 34, 68 and 221.
    std::vector<double> values(64, 290);
    values[1] = 5;
    // 299 is the last entry of the table, so this pixel would have a colour; it is transparent
    // only because the value is declared nodata below.
    values[2] = 299;  // nodata
    values[3] = 1000;  // beyond the table
    writeBand(raster.get(), 1, values);
    GDALSetRasterNoDataValue(GDALGetRasterBand(raster.get(), 1), 299);
    CaughtReports reports;
    const KRgbImage picture = wholePicture(raster.get());
    // Sixteen-bit indices are accepted quietly, unlike the real-valued ones that raise warning 23
    // above.
    EXPECT_TRUE(reports.warnings().empty());
    EXPECT_EQ((std::array<int, 3>{picture.rgb[0], picture.rgb[1], picture.rgb[2]}),
              (std::array<int, 3>{290 & 255, 2 * 290 % 256, (255 - 290) & 255}));
    EXPECT_EQ((std::array<int, 3>{picture.rgb[3], picture.rgb[4], picture.rgb[5]}),
              (std::array<int, 3>{5, 10, 250}));
    ASSERT_TRUE(picture.hasTransparency);
    EXPECT_EQ(picture.opaque[2], 0);
    EXPECT_EQ((std::array<int, 3>{picture.rgb[9], picture.rgb[10], picture.rgb[11]}),
              (std::array<int, 3>{0, 0, 0}));
}

TEST(GDALBandLayout, ThreeBandsWithoutColoursAreReadInOrder) {
    DatasetPtr raster = memoryRaster(3, GDT_Byte);
    fillBand(raster.get(), 1, 1);
    fillBand(raster.get(), 2, 2);
    fillBand(raster.get(), 3, 3);
    CaughtReports reports("KGDALLayer");
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(raster.get(), kRequest);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->kind(), KGDALBandLayout::ThreeBand);
    const std::vector<std::string> trace = reports.traceOf("KGDALLayer");
    // This trace line shows that the RGBA layout was tried and turned down before the three-band
    // one was taken. The comparison is exact, so the trailing space matters.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "RGBA bands lesser! "), trace.end());
    EXPECT_EQ(firstPixel(*layout, raster.get()), (std::array<int, 3>{1, 2, 3}));
}

// With no colours to go by, neither count fits, and choose returns an empty optional instead of
// drawing some of the bands. Two bands do draw when they are marked grey and alpha, as tested
// above.
TEST(GDALBandLayout, TwoOrFiveUndefinedBandsFitNoLayout) {
    for (int bands : {2, 5}) {
        DatasetPtr raster = memoryRaster(bands, GDT_Byte);
        EXPECT_FALSE(KGDALBandLayout::choose(raster.get(), kRequest)) << bands;
    }
}

TEST(GDALBandLayout, SingleBandIsStretchedAroundItsMean) {
    DatasetPtr raster = memoryRaster(1, GDT_Int16);
    // Values 0..63, one per pixel: mean 31.5.
    std::vector<short> values(64);
    for (int i = 0; i < 64; ++i) values[i] = static_cast<short>(i);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(raster.get(), 1), GF_Write, 0, 0, 8, 8, values.data(),
                           8, 8, GDT_Int16, 0, 0),
              CE_None);
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(raster.get(), kRequest);
    ASSERT_TRUE(layout);
    KRgbImage image;
    std::vector<unsigned char> scratch;
    ASSERT_TRUE(layout->read(raster.get(), kAll, 8, 8, image, scratch));
    // The truncated deviations 31, 30, ..., 0, 0, ..., 31: their squares
    // add up to 20832, so s = sqrt(20832 / 64).
    const double sigma = std::sqrt(325.5);
    for (int v = 0; v < 64; ++v) {
        // Sigma is about 18.04, so the ramp runs from about -4.6 to 67.6 and none of the values is
        // cut: 0 becomes 16 and 63 becomes 239.
        const double low = 31.5 - 2 * sigma;
        // The factor is 256, so a value at the very top of the ramp would give 256; the min keeps
        // it within a byte.
        const int expected = std::min(255, static_cast<int>(256 * (v - low) / (4 * sigma)));
        EXPECT_EQ(image.rgb[3 * v], expected) << v;
        EXPECT_EQ(image.rgb[3 * v + 2], expected) << v;
    }
}

TEST(GDALBandLayout, FixedStretchReplacesTheWindowsOwn) {
    DatasetPtr raster = memoryRaster(1, GDT_Byte);
    fillBand(raster.get(), 1, 100);
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(raster.get(), kRequest);
    ASSERT_TRUE(layout);
    // A uniform band has no spread, so its own stretch gives middle grey.
    EXPECT_EQ(firstPixel(*layout, raster.get())[0], 128);
    // Mean 90 and sigma 5 give a ramp from 80 to 100. The layout keeps this stretch and uses it in
    // the next read, without being chosen again.
    layout->setFixedStretch(KGreyStretch{90.0, 5.0});
    // 256 * (100 - 80) / 20 reaches white.
    EXPECT_EQ(firstPixel(*layout, raster.get())[0], 255);
}

TEST(GreyStretch, EqualValuesAreMiddleGreyAndOthersStillCut) {
    const double same[] = {7, 7, 7, 7};
    const KGreyStretch flat = KGreyStretch::of(same, nullptr, 4);
    // With sigma 0 the ramp has no width to divide by, so a value equal to the mean gets 128
    // instead.
    EXPECT_EQ(flat.sigma, 0.0);
    EXPECT_EQ(flat.grey(7), 128);
    // Values a fraction apart truncate to no deviation too.
    const double close[] = {10, 11};
    // The mean is 10.5 and both deviations of 0.5 truncate to 0. The values still differ from the
    // mean, so 10 falls below it to black and 11 above it to white.
    const KGreyStretch near = KGreyStretch::of(close, nullptr, 2);
    EXPECT_EQ(near.sigma, 0.0);
    EXPECT_EQ(near.grey(10), 0);
    EXPECT_EQ(near.grey(11), 255);
}

TEST(GDALPixelWindow, WindowKeepsItsFractionsAndTracesWholePixels) {
    // A raster of 95 x 90 pixels at one map unit per pixel. Rows count down from the top edge, so
    // row = 90 - y.
    const KRect envelope(0, 90, 95, 0);
    const KPixelWindow whole = KGDALPixelWindow(envelope, envelope, 95, 90);
    EXPECT_EQ(whole.columnFrom, 0);
    // The end column is one past the last, as is the end row below.
    EXPECT_EQ(whole.columnTo, 95);
    EXPECT_EQ(whole.rowFrom, 0);
    EXPECT_EQ(whole.rowTo, 90);
    EXPECT_DOUBLE_EQ(whole.columns, 95.0);
    EXPECT_DOUBLE_EQ(whole.rows, 90.0);
    CaughtReports reports("KGDALLayer");
    const KPixelWindow part = KGDALPixelWindow(envelope, KRect(10.75, 80.25, 20.5, 60.5), 95, 90);
    // The trace gives first and last column, then first and last row, each truncated: 10.75 to
    // 20.5 becomes 10, 20 and rows 9.75 to 29.5 become 9, 29. The window itself keeps the
    // fractions, as the checks below show.
    EXPECT_EQ(reports.traceOf("KGDALLayer"),
              std::vector<std::string>{"计算读取图象位置 10,20,9,29"});
    EXPECT_DOUBLE_EQ(part.x, 10.75);
    EXPECT_DOUBLE_EQ(part.columns, 9.75);
    EXPECT_DOUBLE_EQ(part.y, 9.75);
    EXPECT_DOUBLE_EQ(part.rows, 19.75);
    // A window reaching past the raster is cut at its edges.
    const KPixelWindow beyond = KGDALPixelWindow(envelope, KRect(-5, 100, 90.5, 85), 95, 90);
    // The left edge at -5 moves to 0 and the top at 100 moves to 90, which leaves 90.5 columns and
    // 90 - 85 = 5 rows.
    EXPECT_DOUBLE_EQ(beyond.x, 0.0);
    EXPECT_DOUBLE_EQ(beyond.y, 0.0);
    EXPECT_DOUBLE_EQ(beyond.columns, 90.5);
    EXPECT_DOUBLE_EQ(beyond.rows, 5.0);
}

TEST(GDALBandLayout, WindowInsideOnePixelReadsThatPixel) {
    DatasetPtr raster = memoryRaster(3, GDT_Byte);
    for (int band = 1; band <= 3; ++band) {
        std::vector<unsigned char> values(64);
        // Pixel i holds i times the band number, so a value names both its pixel and its band. The
        // largest, 63 * 3 = 189, still fits a byte.
        for (int i = 0; i < 64; ++i) values[i] = static_cast<unsigned char>(i * band);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(raster.get(), band), GF_Write, 0, 0, 8, 8,
                               values.data(), 8, 8, GDT_Byte, 0, 0),
                  CE_None);
    }
    std::optional<KGDALBandLayout> layout = KGDALBandLayout::choose(raster.get(), kRequest);
    ASSERT_TRUE(layout);
    // A tenth of pixel (3, 5), drawn 30 x 30.
    const KPixelWindow tiny = KGDALPixelWindow(KRect(0, 8, 8, 0), KRect(3.4, 2.9, 3.5, 2.8), 8, 8);
    KRgbImage image;
    std::vector<unsigned char> scratch;
    // Both column edges, 3.4 and 3.5, truncate to 3, so the window is zero whole pixels wide; the
    // read must still take in the pixel it lies in and spread it over the whole 30 x 30 picture.
    ASSERT_TRUE(layout->read(raster.get(), tiny, 30, 30, image, scratch));
    for (std::size_t i = 0; i < image.rgb.size(); i += 3) {
        // Map y from 2.9 down to 2.8 is row 5.1 to 5.2, so the pixel is 5 * 8 + 3 = 43, and band 3
        // holds 3 * 43 = 129 there. A neighbouring pixel blended in would change these numbers.
        ASSERT_EQ(image.rgb[i], 43) << i;
        ASSERT_EQ(image.rgb[i + 2], 129) << i;
    }
}

}  // namespace
