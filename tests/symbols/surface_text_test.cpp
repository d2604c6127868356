/*
 * Draws text on an in-memory surface and judges the result by reading the pixels back. The fixture
 * gives each test a fresh white surface with antialiasing off, so a pixel is either background or
 * ink. A test builds a paint with paintWithFont, measures or draws with it, then calls ink() to
 * get the bounds, count and pixels of what was drawn. As ink() scans the whole surface, a test
 * that draws more than once fills it with white in between, or the earlier text would be counted
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kcp/kcp_conv.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

namespace {

// The surface is filled with 0xffffffff, but pixels read back are compared without alpha, so
// untouched background has zero in the top byte.
constexpr std::uint32_t kWhite = 0x00ffffff;

// The bounds start inside out (left and top huge, right and bottom -1), so the first ink pixel
// sets all four. On a blank surface they stay that way, so check that count is above 0 before
// relying on them.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    int count = 0;
    std::vector<std::uint32_t> pixels;  // the whole surface, row after row
};

// Text on a white surface without antialiasing.
class SurfaceText : public ::testing::Test {
protected:
    void SetUp() override {
        KCPSetConfigOption("KCP_ANTIALIAS", "NO");
        m_bitmap.reset(createBitmap(kWidth, kHeight));
        ASSERT_TRUE(m_bitmap);
        m_dc = createContext(m_bitmap.get());
        ASSERT_NE(m_dc, nullptr);
        fillSurface(m_dc, 0xffffffff);
    }
    void TearDown() override {
        // The context goes first: the bitmap it was created on is still held by m_bitmap, which
        // lives until the fixture itself is destroyed.
        deleteContext(m_dc);
        KCPSetConfigOption("KCP_ANTIALIAS", nullptr);
    }

    Ink ink() const {
        Ink found;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                std::uint32_t p = getSurfacePixel(m_dc, x, y);
                found.pixels.push_back(p);
                if (p == kWhite) continue;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
                ++found.count;
            }
        }
        return found;
    }

    static kcp_paint paintWithFont(const char* face, int size, std::uint32_t color = 0xff000000) {
        kcp_paint paint;
        kcp_font font(face);
        font.m_size = size;
        font.m_color = color;
        // The paint keeps its own copy of the font, so the local one may end here. setFont hands
        // back the font it replaced, and the KRef takes charge of that.
        KRef<kcp_font> old(paint.setFont(font));
        return paint;
    }

    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;
    KBitmapPtr m_bitmap;
    KSurfaceContext* m_dc = nullptr;
};

// The comparison with Liberation Mono gives the equalities their meaning: if every name fell back
// to one face, Arial and Liberation Sans would match as well, but so would the mono face.
TEST_F(SurfaceText, ArialResolvesToItsMetricTwin) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    kcp_paint arial = paintWithFont("Arial", 20);
    kcp_paint liberation = paintWithFont("Liberation Sans", 20);
    kcp_paint mono = paintWithFont("Liberation Mono", 20);
    KPixelSize arialSize = measureText(&arial, text);
    EXPECT_GT(arialSize.width, 200);
    EXPECT_GE(arialSize.height, 20);
    EXPECT_EQ(arialSize.width, measureText(&liberation, text).width);
    EXPECT_EQ(arialSize.height, measureText(&liberation, text).height);
    EXPECT_NE(arialSize.width, measureText(&mono, text).width);
}

TEST_F(SurfaceText, MeasureFollowsSizeAndText) {
    kcp_paint small = paintWithFont("Arial", 10);
    kcp_paint large = paintWithFont("Arial", 40);
    EXPECT_EQ(measureText(&small, "").width, 0);
    EXPECT_LT(measureText(&small, "Map").width, measureText(&small, "Map legend").width);
    EXPECT_LT(measureText(&small, "Map").width, measureText(&large, "Map").width);
    EXPECT_LT(measureText(&small, "Map").height, measureText(&large, "Map").height);
    kcp_paint noFont;
    // A paint may have no font at all; measuring with it has to give zero width rather than fail.
    noFont.m_font.reset();
    EXPECT_EQ(measureText(&noFont, "Map").width, 0);
}

TEST_F(SurfaceText, UnturnedTextStaysInItsBoxInTheFontColour) {
    kcp_paint paint = paintWithFont("Arial", 24, 0xff0000ff);
    KPixelSize size = measureText(&paint, "Hello");
    drawText(m_dc, "Hello", 20, 30, 0, &paint);
    Ink found = ink();
    ASSERT_GT(found.count, 0);
    EXPECT_GE(found.left, 20);
    // The first letter may start a little to the right of the drawing position because of its side
    // bearing; up to 4 pixels are allowed.
    EXPECT_LE(found.left, 24);
    EXPECT_GE(found.top, 30);
    EXPECT_LT(found.right, 20 + size.width);
    EXPECT_LT(found.bottom, 30 + size.height);
    // The font colour 0xff0000ff reads back as 0x0000ff. A third value would mean blended edges,
    // that is, antialiasing still at work.
    for (std::uint32_t p : found.pixels) EXPECT_TRUE(p == kWhite || p == 0x0000ffu);
}

// Turned text: the ink of "Hello" drawn at (x, y) fits the measured box
// turned counter-clockwise about (x, y).
TEST_F(SurfaceText, TurnedTextKeepsItsExtents) {
    struct Case {
        double angle;
    };
    const Case cases[] = {{90}, {30}, {-45}, {180}};
    kcp_paint paint = paintWithFont("Arial", 24);
    const KPixelSize size = measureText(&paint, "Hello");
    // The middle of the 240 by 160 surface leaves the text room on all sides, whichever way it is
    // turned.
    const int x = 120, y = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        fillSurface(m_dc, 0xffffffff);
        drawText(m_dc, "Hello", x, y, c.angle, &paint);
        Ink found = ink();
        ASSERT_GT(found.count, 0);
        // Corners of the measured box turned on screen (y grows downwards).
        const double r = c.angle * M_PI / 180;
        const double corners[4][2] = {{0, 0},
                                      {1.0 * size.width, 0},
                                      {0, 1.0 * size.height},
                                      {1.0 * size.width, 1.0 * size.height}};
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const auto& k : corners) {
            // A positive angle turns counter-clockwise on screen although y grows downwards, hence
            // the minus before the sine in ty. At 90 degrees the corner (width, 0) lands at (x, y
            // - width) and (0, height) at (x + height, y), so the box stands above the start
            // point.
            double tx = x + k[0] * std::cos(r) + k[1] * std::sin(r);
            double ty = y - k[0] * std::sin(r) + k[1] * std::cos(r);
            minX = std::min(minX, tx);
            maxX = std::max(maxX, tx);
            minY = std::min(minY, ty);
            maxY = std::max(maxY, ty);
        }
        // One pixel of slack on each side allows for rounding of the turned outlines.
        EXPECT_GE(found.left, minX - 1);
        EXPECT_LE(found.right, maxX + 1);
        EXPECT_GE(found.top, minY - 1);
        EXPECT_LE(found.bottom, maxY + 1);
    }
    // At 90 degrees the text runs upwards from its start: tall and narrow.
    fillSurface(m_dc, 0xffffffff);
    drawText(m_dc, "Hello", x, y, 90, &paint);
    Ink up = ink();
    EXPECT_LE(up.bottom, y);
    EXPECT_GE(up.left, x);
    // The ink is a little shorter than the measured width, because of the space beside the first
    // and last letters and because the bounds are inclusive; 6 pixels cover both.
    EXPECT_GT(up.bottom - up.top, size.width - 6);
    EXPECT_LT(up.right - up.left, size.height);
}

// Characters that the face lacks come from a CJK face: two different
// ideographs give two different pictures (a missing-glyph box would give the
// same one twice) and each is one em wide.
TEST_F(SurfaceText, ChineseTextIsDrawnFromACjkFace) {
    kcp_paint paint = paintWithFont("Arial", 32);
    const char* middle = "\xe4\xb8\xad";   // U+4E2D
    const char* country = "\xe5\x9b\xbd";  // U+56FD
    // At size 32 one em is 32 pixels, so one ideograph measures 32 and two measure 64.
    EXPECT_EQ(measureText(&paint, middle).width, 32);
    EXPECT_EQ(measureText(&paint, "\xe4\xb8\xad\xe6\x96\x87").width, 64);

    drawText(m_dc, middle, 10, 10, 0, &paint);
    Ink first = ink();
    fillSurface(m_dc, 0xffffffff);
    // The second ideograph goes to the same place as the first, so a difference between the pixel
    // lists comes from the shape and not from the position.
    drawText(m_dc, country, 10, 10, 0, &paint);
    Ink second = ink();
    EXPECT_GT(first.count, 40);
    EXPECT_GT(second.count, 40);
    EXPECT_NE(first.pixels, second.pixels);
    // The vertical stroke of U+4E2D runs through the middle of the em box.
    EXPECT_GE(first.bottom - first.top, 24);
}

TEST_F(SurfaceText, UnderlineFlagUnderlines) {
    kcp_paint plain = paintWithFont("Arial", 24);
    // The letter "a" has no descender, so an underline has to reach below the lowest ink of the
    // plain text and move the bottom bound.
    drawText(m_dc, "aaaa", 10, 10, 0, &plain);
    Ink without = ink();
    fillSurface(m_dc, 0xffffffff);
    kcp_paint underlined = paintWithFont("Arial", 24);
    underlined.m_font->m_underline = 1;
    drawText(m_dc, "aaaa", 10, 10, 0, &underlined);
    Ink with = ink();
    EXPECT_GT(with.count, without.count);
    EXPECT_GT(with.bottom, without.bottom);
}

TEST_F(SurfaceText, OddFontSizesStillDraw) {
    // Zero, a negative size and 1073741824 must all give a positive height. Drawing only has to
    // return: no ink is required, since a huge glyph may well show none on this surface.
    for (int size : {0, -14, 1 << 30}) {
        SCOPED_TRACE(size);
        kcp_paint paint = paintWithFont("Arial", size);
        KPixelSize measured = measureText(&paint, "x");
        EXPECT_GT(measured.height, 0);
        fillSurface(m_dc, 0xffffffff);
        drawText(m_dc, "x", 0, 0, 0, &paint);
    }
}

}  // namespace
