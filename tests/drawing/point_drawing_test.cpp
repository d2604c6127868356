// Points and point symbols: where a map point lands on the screen, the
// rotation of the view, and the element, bitmap and glyph symbols.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/driver.h"
#include "drawing_test_support.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "map/feature_layer.h"
#include "map/label_cache.h"
#include "symbols/point_style_drawing.h"

namespace {

// The first column (from the left) holding a pixel of the colour, -1 if none.
int leftmostColumn(const DrawingCanvas& canvas, std::uint32_t color, int width, int height) {
    // Scanning whole columns from left to right makes the first match the leftmost one; the row of
    // the match plays no part. A stray pixel of the colour left of the marker would be returned
    // instead.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            if (canvas.pixel(x, y) == color) return x;
        }
    }
    return -1;
}

// A paint whose point style is one 3 by 3 box: black outline from the
// anchor on, red inside.
KRef<kcp_paint> boxMarkerPaint() {
    // The pen colour gives the black outline. The brush is red as well, so the inside of the box
    // is red whichever of the two fills is used.
    KRef<kcp_paint> paint = makePaint(opaque(kRed), opaque(kBlack));
    kcp_pointsymbolelement symbol;
    // setElement hands back an element, which the KRef holds so that its reference is dropped at
    // the end of the scope.
    KRef<kcp_element> old(symbol.setElement(kcp_rect(0, 0, 3, 3)));
    symbol.m_lockcolor = 1;
    symbol.m_fillcolor = opaque(kRed);
    // A new paint already has a default symbol, a 10 by 10 ellipse centred on the anchor. Left in
    // place, it would paint columns left of the box and upset the leftmost column search.
    paint->m_pointstyle->clearSymbols();
    paint->m_pointstyle->addSymbol(symbol);
    return paint;
}

// A map x and the pixel column where the left side of the box must appear.
struct EdgeCase {
    double x;
    int column;
};

// The values tell truncation from the other roundings: floor would put -0.5 in column -1, and
// rounding to nearest would put 0.999 in column 1 and 42.7 in column 43.
TEST(PointScreenPosition, TruncatesTowardZeroFromTheLeftEdge) {
    // A 100 x 100 view of (0, 0)-(100, 100): one map unit per pixel.
    const EdgeCase cases[] = {{0.0, 0}, {-0.5, 0}, {0.999, 0}, {1.0, 1}, {42.7, 42}};
    KRef<kcp_paint> paint = boxMarkerPaint();
    for (const EdgeCase& c : cases) {
        // Each case needs its own canvas: a box left over in column 0 would stay the leftmost one
        // when 42.7 is tested.
        DrawingCanvas canvas(100, 100, KRect(0, 100, 100, 0));
        KDriver::paintPoint(canvas.env(), paint.get(), nullptr, nullptr, c.x, 50.0);
        EXPECT_EQ(leftmostColumn(canvas, kBlack, 100, 100), c.column) << "x = " << c.x;
        // The anchor is the top left corner of the box, hence outline. One pixel right and down is
        // the middle of the 3 by 3 box, the one pixel that is fill.
        EXPECT_EQ(canvas.pixel(c.column, 50), kBlack) << "x = " << c.x;
        EXPECT_EQ(canvas.pixel(c.column + 1, 51), kRed) << "x = " << c.x;
    }
}

// Only the position turns with the view, not the marker: the box still extends right and down from
// its anchor, so its red middle is at (51, 41).
TEST(PointScreenPosition, RotationByNinetyTurnsEastIntoNorth) {
    KRef<kcp_paint> paint = boxMarkerPaint();
    DrawingCanvas canvas(100, 100, KRect(0, 100, 100, 0), 90.0);
    // 10 units east of the view centre (50, 50).
    KPoint east(60.0, 50.0);
    KDriver::paintGeometry(canvas.env(), &east, paint.get(), nullptr, nullptr, nullptr);
    // Drawn 10 units north of the centre: pixel row 40, column 50.
    EXPECT_EQ(canvas.pixel(50, 40), kBlack);
    EXPECT_EQ(canvas.pixel(51, 41), kRed);
    // Without the rotation the anchor would be at pixel (60, 50) and the red middle of the box
    // here.
    EXPECT_EQ(canvas.pixel(61, 51), kWhite);
}

TEST(PointSymbols, ElementsTakeThePaintColoursUnlessLocked) {
    KRef<kcp_paint> paint = makePaint(opaque(kGreen), opaque(kBlue));
    DrawingCanvas canvas(100, 100, KRect(0, 100, 100, 0));
    // The default symbol: a 10 by 10 ellipse centred on the anchor.
    drawPointStyle(canvas.dc(), paint.get(), kcp_point(50, 50));
    // The ellipse reaches about 5 pixels from (50, 50), so its centre has the brush colour while
    // row 44, 6 pixels up, is still background.
    EXPECT_EQ(canvas.pixel(50, 50), kGreen);
    EXPECT_EQ(canvas.pixel(50, 44), kWhite);

    // The cast relies on the default symbol being an element symbol. Taking a reference changes
    // the symbol inside the paint, so the next draw sees the new values.
    auto& symbol = static_cast<kcp_pointsymbolelement&>(*paint->m_pointstyle->m_symbols[0].get());
    // Once locked, the symbol uses its own fill colour, which is red without being set here, in
    // place of the green brush. The offset moves it to column 50 + 20 = 70, clear of the ellipse
    // already on the canvas.
    symbol.m_lockcolor = 1;
    symbol.m_offsetx = 20;
    drawPointStyle(canvas.dc(), paint.get(), kcp_point(50, 50));
    EXPECT_EQ(canvas.pixel(70, 50), kRed);

    // A line element: the symbol's width, the paint's pen colour.
    kcp_line line;
    // Element coordinates are relative to the anchor: drawn at (50, 80), the line covers columns
    // 45 to 55 of row 80, well below the ellipses around row 50.
    line.addPoint(kcp_point(-5, 0));
    line.addPoint(kcp_point(5, 0));
    kcp_pointsymbolelement lineSymbol;
    KRef<kcp_element> old(lineSymbol.setElement(line));
    paint->m_pointstyle->clearSymbols();
    paint->m_pointstyle->addSymbol(lineSymbol);
    drawPointStyle(canvas.dc(), paint.get(), kcp_point(50, 80));
    EXPECT_EQ(canvas.pixel(47, 80), kBlue);
    EXPECT_EQ(canvas.pixel(47, 82), kWhite);
}

// Writes a plain red 15 by 9 bitmap into a new temporary folder before each test and removes both
// afterwards. Both sides are odd on purpose, as the size test depends on it.
class BitmapSymbolTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/corvane_drawing_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_path = m_folder + "/marker.bmp";
        KBitmapPtr bitmap(createBitmap(15, 9));
        // Three bytes per pixel with red first; the same row serves for all nine lines of the
        // bitmap.
        std::vector<unsigned char> row(15 * 3);
        for (int x = 0; x < 15; ++x) {
            row[3 * x] = 255;
            row[3 * x + 1] = 0;
            row[3 * x + 2] = 0;
        }
        for (int y = 0; y < 9; ++y) setBitmapRow(bitmap.get(), y, row.data(), 15);
        ASSERT_TRUE(saveBitmapFile(bitmap.get(), m_path.c_str()));
    }
    void TearDown() override {
        // The file goes first because rmdir only removes an empty folder.
        std::remove(m_path.c_str());
        rmdir(m_folder.c_str());
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(BitmapSymbolTest, OddSizesLoseOnePixelAroundTheAnchor) {
    KRef<kcp_paint> paint = makePaint(opaque(kGreen), opaque(kBlue));
    kcp_pointsymbolbmpfile symbol(m_path.c_str());
    ASSERT_TRUE(symbol.m_bitmap);
    paint->m_pointstyle->clearSymbols();
    paint->m_pointstyle->addSymbol(symbol);
    DrawingCanvas canvas(100, 100, KRect(0, 100, 100, 0));
    drawPointStyle(canvas.dc(), paint.get(), kcp_point(50, 50));
    // 14 by 8 pixels from (50 - 7, 50 - 4).
    EXPECT_EQ(canvas.count(kRed), 14 * 8);
    // The bounds are inclusive: columns 43 to 56 are 14 and rows 46 to 53 are 8. As this equals
    // the count over the whole canvas, no red lies outside the box.
    EXPECT_EQ(canvas.countIn(kRed, 43, 46, 56, 53), 14 * 8);
}

// The whole bitmap has the transparent colour, so drawing it must not change a single pixel.
TEST_F(BitmapSymbolTest, TransparentColourLeavesTheBackground) {
    KRef<kcp_paint> paint = makePaint(opaque(kGreen), opaque(kBlue));
    kcp_pointsymbolbmpfile symbol(m_path.c_str(), opaque(kRed));
    paint->m_pointstyle->clearSymbols();
    paint->m_pointstyle->addSymbol(symbol);
    DrawingCanvas canvas(100, 100, KRect(0, 100, 100, 0));
    drawPointStyle(canvas.dc(), paint.get(), kcp_point(50, 50));
    EXPECT_EQ(canvas.count(kWhite), 100 * 100);

    // A file that does not load draws nothing.
    kcp_pointsymbolbmpfile missing((m_folder + "/missing.bmp").c_str());
    paint->m_pointstyle->clearSymbols();
    paint->m_pointstyle->addSymbol(missing);
    drawPointStyle(canvas.dc(), paint.get(), kcp_point(50, 50));
    EXPECT_EQ(canvas.count(kWhite), 100 * 100);
}

TEST(PointSymbols, GlyphIsCentredOnTheAnchorPlusOffset) {
    kcp_font font("Liberation Sans");
    font.m_size = 24;
    font.m_color = opaque(kRed);
    kcp_pointsymbolfont symbol(font, 65);
    // Offsets are in pixels with y pointing down, so the centre moves from (50, 50) to (56, 47).
    symbol.m_offsetx = 6;
    symbol.m_offsety = -3;
    KRef<kcp_paint> paint = makePaint(opaque(kGreen), opaque(kBlue));
    paint->m_pointstyle->clearSymbols();
    paint->m_pointstyle->addSymbol(symbol);
    DrawingCanvas glyph(100, 100, KRect(0, 100, 100, 0));
    drawPointStyle(glyph.dc(), paint.get(), kcp_point(50, 50));

    // The same "A" drawn by hand with its box centred on (56, 47).
    DrawingCanvas expected(100, 100, KRect(0, 100, 100, 0));
    const KPixelSize size = measureTextFont(&font, "A");
    drawTextFont(expected.dc(), "A", 56 - size.width / 2, 47 - size.height / 2, 0, &font);
    // Two blank canvases would also match, so the reference must first be shown to hold a glyph.
    EXPECT_GT(expected.count(kRed), 20);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(glyph.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
        }
    }
}

// The one text given for the shape is recorded once for each of its three points, in the label
// cache of the layer.
TEST(PointLabels, AMultipointGetsOneLabelPerPoint) {
    KRef<kcp_paint> paint = boxMarkerPaint();
    DrawingCanvas canvas(100, 100, KRect(0, 100, 100, 0));
    MemorySet data;
    KRef<KFeatureLayer> layer = data.layer();
    const double x[] = {20, 50, 80};
    const double y[] = {20, 50, 80};
    KMultiPoint points(x, y, 3, 0, 0);
    KDriver::paintGeometry(canvas.env(), &points, paint.get(), "city", layer.get(), nullptr);
    EXPECT_EQ(layer->getLabelCache()->getRecordCount(), 3);
    // Rows count downwards while map y grows upwards: map point (20, 20) is pixel (20, 80), and
    // (80, 80) is pixel (80, 20).
    EXPECT_EQ(canvas.pixel(20, 80), kBlack);
    EXPECT_EQ(canvas.pixel(80, 20), kBlack);
}

}  // namespace
