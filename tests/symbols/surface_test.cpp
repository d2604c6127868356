/*
 * Checks drawing and bitmap handling by drawing small figures and reading single pixels back.
 * SurfaceTest holds a bitmap and the context that draws on it; its tests draw through the context
 * and compare colours with the alpha byte removed. The SurfaceBitmap tests work on bitmaps of
 * their own, and SurfaceFiles saves and reloads bitmaps in a temporary folder. The antialiasing
 * option outlives a surface, so the fixture sets it before making one and clears it afterwards.
 */
#include "symbols/surface.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kcp/kcp_conv.h"
#include "kcp/kref.h"
#include "symbols/kcp_paint.h"

namespace {

// Pixels are read back with a zero top byte, so a surface filled with 0xffffffff compares equal to
// 0x00ffffff.
constexpr std::uint32_t kWhite = 0x00ffffff;
constexpr std::uint32_t kBlack = 0x00000000;

// Where a colour shows up in a drawing: the box around every pixel that
// differs from the background.
struct Ink {
    // The box starts inside out, so the first differing pixel sets all four edges through min and
    // max. While count is 0 the edges describe nothing.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    int count = 0;
    bool any() const { return count > 0; }
};

// A white surface drawn without antialiasing, so that pixels can be checked
// exactly.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { makeSurface(64, 48, "NO"); }
    void TearDown() override {
        // The context goes first, while the bitmap it draws on still exists.
        deleteContext(m_dc);
        m_bitmap.reset();
        KCPSetConfigOption("KCP_ANTIALIAS", nullptr);
    }

    // Also replaces an existing surface; on the first call m_dc is still null. The option is set
    // before the context is created, so a test that wants the other mode makes a new surface. The
    // function returns void because the ASSERT macros need that.
    void makeSurface(int width, int height, const char* antialias) {
        deleteContext(m_dc);
        KCPSetConfigOption("KCP_ANTIALIAS", antialias);
        m_bitmap.reset(createBitmap(width, height));
        ASSERT_TRUE(m_bitmap);
        m_dc = createContext(m_bitmap.get());
        ASSERT_NE(m_dc, nullptr);
        fillSurface(m_dc, 0xffffffff);
    }

    std::uint32_t pixel(int x, int y) const { return getSurfacePixel(m_dc, x, y); }

    Ink ink() const {
        Ink found;
        KPixelSize size = getSurfaceSize(m_dc);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // Anything drawn in white counts as background, so tests that use the ink box must
                // draw in another colour.
                if (pixel(x, y) == kWhite) continue;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
                ++found.count;
            }
        }
        return found;
    }

    static kcp_paint paintWith(std::uint32_t penColor, int penWidth, std::uint32_t brushColor) {
        kcp_paint paint;
        paint.m_pen->m_color = penColor;
        paint.m_pen->m_width = penWidth;
        // The cast is unchecked: it relies on a new kcp_paint holding a kcp_solidbrush.
        static_cast<kcp_solidbrush*>(paint.m_brush.get())->m_color = brushColor;
        return paint;
    }

    KBitmapPtr m_bitmap;
    KSurfaceContext* m_dc = nullptr;
};

// Engine colours are 0xAABBGGRR; what the surface shows is the low 24 bits.
TEST_F(SurfaceTest, ColourLayoutReachesThePixelsUnchanged) {
    // The last two colours have alpha bytes 0x00 and 0x7f. fillSurface must still write them in
    // full, without blending: 0x7f010203 reads back as 0x010203.
    const std::uint32_t colours[] = {0xff0000ff, 0xff00ff00, 0xffff0000, 0x00332211, 0x7f010203};
    for (std::uint32_t colour : colours) {
        fillSurface(m_dc, colour);
        EXPECT_EQ(pixel(0, 0), colour & 0xffffff) << std::hex << colour;
        EXPECT_EQ(pixel(63, 47), colour & 0xffffff) << std::hex << colour;
    }
    // The surface is 64 by 48, so x = 63 is the last column and x = 64 the first one outside.
    EXPECT_EQ(pixel(64, 0), KSURFACE_NO_PIXEL);
    EXPECT_EQ(pixel(-1, 0), KSURFACE_NO_PIXEL);

    // Row bytes run red, green, blue, while a colour has red in its lowest byte: 11 22 33 reads
    // back as 0x00332211. Reading through the context shows that it sees what was written straight
    // into the bitmap.
    const unsigned char rgb[] = {0x11, 0x22, 0x33, 0xff, 0x00, 0x80};
    ASSERT_TRUE(setBitmapRow(m_bitmap.get(), 5, rgb, 2));
    EXPECT_EQ(pixel(0, 5), 0x00332211u);
    EXPECT_EQ(pixel(1, 5), 0x008000ffu);
    EXPECT_FALSE(setBitmapRow(m_bitmap.get(), 48, rgb, 2));
}

TEST_F(SurfaceTest, FillRectCoversLeftTopUpToRightBottom) {
    kcp_paint paint = paintWith(0xff000000, 1, 0xff0000ff);
    // The right and bottom edges are left out: columns 10 to 19 and rows 5 to 14 give 10 x 10 =
    // 100 pixels. The brush colour at both corners shows that the black pen draws no border here.
    fillRect(&paint, m_dc, kcp_rect(10, 5, 20, 15));
    Ink found = ink();
    EXPECT_EQ(found.left, 10);
    EXPECT_EQ(found.top, 5);
    EXPECT_EQ(found.right, 19);
    EXPECT_EQ(found.bottom, 14);
    EXPECT_EQ(found.count, 100);
    EXPECT_EQ(pixel(10, 5), 0x0000ffu);
    EXPECT_EQ(pixel(19, 14), 0x0000ffu);
}

TEST_F(SurfaceTest, PolylineLandsOnItsPoints) {
    kcp_paint paint = paintWith(0xff00ff00, 1, 0xff000000);
    const kcp_point points[] = {kcp_point(5, 10), kcp_point(30, 10), kcp_point(30, 40)};
    drawPolyline(&paint, 3, points, m_dc);
    // The corner (30, 10) is left to the second loop. The end point (30, 40) is not checked by
    // either loop. The white neighbours below show that the line is one pixel wide.
    for (int x = 5; x < 30; ++x) EXPECT_EQ(pixel(x, 10), 0x00ff00u) << x;
    for (int y = 10; y < 40; ++y) EXPECT_EQ(pixel(30, y), 0x00ff00u) << y;
    EXPECT_EQ(pixel(5, 9), kWhite);
    EXPECT_EQ(pixel(5, 11), kWhite);
    EXPECT_EQ(pixel(31, 20), kWhite);
    EXPECT_EQ(pixel(29, 20), kWhite);
}

TEST_F(SurfaceTest, WidePenCoversItsWidthAndDashesLeaveGaps) {
    kcp_paint wide = paintWith(0xffff0000, 5, 0xff000000);
    const kcp_point across[] = {kcp_point(10, 10), kcp_point(50, 10)};
    drawPolyline(&wide, 2, across, m_dc);
    // A width of 5 centred on y = 10 covers rows 8 to 12. Rows 7 and 13 are not checked, which
    // leaves one pixel of tolerance at each side.
    for (int y = 8; y <= 12; ++y) EXPECT_EQ(pixel(30, y), 0xff0000u) << y;
    EXPECT_EQ(pixel(30, 6), kWhite);
    EXPECT_EQ(pixel(30, 14), kWhite);

    kcp_paint dashed = paintWith(0xffff0000, 1, 0xff000000);
    dashed.m_pen->m_style = 2;
    const kcp_point lower[] = {kcp_point(0, 30), kcp_point(63, 30)};
    drawPolyline(&dashed, 2, lower, m_dc);
    int drawn = 0;
    for (int x = 0; x < 64; ++x) drawn += pixel(x, 30) == 0xff0000u;
    // A solid line would colour about 64 pixels. The wide limits demand visible gaps without
    // fixing the exact dash pattern.
    EXPECT_GT(drawn, 16);
    EXPECT_LT(drawn, 56);
}

// A filled polygon gets the brush inside and the context's current pen
// (black, width 1) on its border, whatever pen was used before.
TEST_F(SurfaceTest, PolygonIsFilledAndOutlinedWithTheCurrentPen) {
    // The paint's own pen is green and 6 wide. If the polygon took that pen, the border pixels
    // would not be black and (9, 20) and (31, 20) would not stay white.
    kcp_paint paint = paintWith(0xff00ff00, 6, 0xff0000ff);
    const kcp_point stroke[] = {kcp_point(0, 45), kcp_point(60, 45)};
    drawPolyline(&paint, 2, stroke, m_dc);
    const kcp_point square[] = {kcp_point(10, 10), kcp_point(30, 10), kcp_point(30, 30),
                                kcp_point(10, 30)};
    fillPolygon(&paint, m_dc, 4, square);
    EXPECT_EQ(pixel(20, 20), 0x0000ffu);
    // This is the first pixel inside the corner, so the fill must reach right up to the border.
    // Unlike fillRect, the border also lies on x = 30 and y = 30.
    EXPECT_EQ(pixel(11, 11), 0x0000ffu);
    EXPECT_EQ(pixel(10, 20), kBlack);
    EXPECT_EQ(pixel(30, 20), kBlack);
    EXPECT_EQ(pixel(20, 10), kBlack);
    EXPECT_EQ(pixel(20, 30), kBlack);
    EXPECT_EQ(pixel(9, 20), kWhite);
    EXPECT_EQ(pixel(31, 20), kWhite);
}

TEST_F(SurfaceTest, BrushWithAlphaZeroOnlyOutlines) {
    // The three values share the alpha byte 0 but carry red, white and black below it, so the
    // alpha byte alone must decide that nothing is filled.
    const std::uint32_t transparent[] = {0x000000ff, 0x00ffffff, 0x00000000};
    const kcp_point square[] = {kcp_point(10, 10), kcp_point(30, 10), kcp_point(30, 30),
                                kcp_point(10, 30)};
    for (std::uint32_t colour : transparent) {
        SCOPED_TRACE(colour);
        // Clearing the surface each round keeps the outline of the round before from passing the
        // border checks.
        fillSurface(m_dc, 0xffffffff);
        kcp_paint paint = paintWith(0xff000000, 1, colour);
        fillPolygon(&paint, m_dc, 4, square);
        EXPECT_EQ(pixel(20, 20), kWhite);
        EXPECT_EQ(pixel(10, 20), kBlack);
        EXPECT_EQ(pixel(30, 20), kBlack);
        fillRect(&paint, m_dc, kcp_rect(40, 5, 60, 25));
        EXPECT_EQ(pixel(50, 15), kWhite);
    }
    kcp_paint noBrush;
    // A paint without a brush must act like a transparent one: outline drawn, inside untouched.
    noBrush.m_brush.reset();
    fillSurface(m_dc, 0xffffffff);
    fillPolygon(&noBrush, m_dc, 4, square);
    EXPECT_EQ(pixel(20, 20), kWhite);
    EXPECT_EQ(pixel(10, 20), kBlack);
}

TEST_F(SurfaceTest, EllipseAndRectangleStayInsideTheirBox) {
    struct Case {
        const char* name;
        // Both functions share this signature, so one table puts them through the same checks.
        void (*draw)(KSurfaceContext*, int, int, int, int, std::uint32_t);
    };
    const Case cases[] = {{"ellipse", drawEllipse}, {"rectangle", drawRectangle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillSurface(m_dc, 0xffffffff);
        c.draw(m_dc, 10, 12, 30, 22, 0xffff0000);
        Ink found = ink();
        // The arguments are two corners, with right and bottom left out: 10 to 30 covers columns
        // 10 to 29, and 12 to 22 covers rows 12 to 21. The black outline lies inside that box, not
        // around it.
        EXPECT_EQ(found.left, 10);
        EXPECT_EQ(found.top, 12);
        EXPECT_EQ(found.right, 29);
        EXPECT_EQ(found.bottom, 21);
        EXPECT_EQ(pixel(20, 17), 0xff0000u);
        EXPECT_EQ(pixel(10, 17), kBlack);
        EXPECT_EQ(pixel(29, 17), kBlack);

        fillSurface(m_dc, 0xffffffff);
        // The same blue with alpha 0 leaves the inside white and keeps the outline.
        c.draw(m_dc, 10, 12, 30, 22, 0x00ff0000);
        EXPECT_EQ(pixel(20, 17), kWhite);
        EXPECT_EQ(pixel(10, 17), kBlack);
    }
}

TEST_F(SurfaceTest, AntialiasingFollowsTheOption) {
    const kcp_point diagonal[] = {kcp_point(2, 3), kcp_point(60, 40)};
    kcp_paint paint = paintWith(0xff000000, 3, 0xff000000);
    auto greyPixels = [&] {
        int grey = 0;
        for (int y = 0; y < 48; ++y) {
            // With a black pen on white, a pixel that is neither colour can only come from blended
            // edges, so this counts the antialiased pixels.
            for (int x = 0; x < 64; ++x) grey += pixel(x, y) != kWhite && pixel(x, y) != kBlack;
        }
        return grey;
    };
    drawPolyline(&paint, 2, diagonal, m_dc);
    EXPECT_EQ(greyPixels(), 0);

    // This replaces the surface and its context with fresh white ones, so the line drawn before
    // does not add to the count.
    makeSurface(64, 48, "YES");
    drawPolyline(&paint, 2, diagonal, m_dc);
    EXPECT_GT(greyPixels(), 10);
}

TEST_F(SurfaceTest, StretchAndTransparentCopies) {
    KBitmapPtr source(createBitmap(2, 2));
    // The source is red and green on top, blue and white below, so each quarter of a copy can be
    // told apart.
    const unsigned char top[] = {255, 0, 0, 0, 255, 0};
    const unsigned char bottom[] = {0, 0, 255, 255, 255, 255};
    setBitmapRow(source.get(), 0, top, 2);
    setBitmapRow(source.get(), 1, bottom, 2);

    // A box is given as x, y, width, height. Scaling 2 x 2 up to 8 x 8 turns each source pixel
    // into a 4 x 4 block: red fills columns 10 to 13 and green starts at 14. The pure colours on
    // both sides of that edge show that nothing is blended.
    stretchBitmap(m_dc, source.get(), KPixelBox{0, 0, 2, 2}, KPixelBox{10, 10, 8, 8});
    EXPECT_EQ(pixel(10, 10), 0x0000ffu);
    EXPECT_EQ(pixel(13, 13), 0x0000ffu);
    EXPECT_EQ(pixel(14, 10), 0x00ff00u);
    EXPECT_EQ(pixel(17, 13), 0x00ff00u);
    EXPECT_EQ(pixel(10, 17), 0xff0000u);
    EXPECT_EQ(pixel(17, 17), kWhite);
    EXPECT_EQ(pixel(18, 10), kWhite);
    EXPECT_EQ(pixel(10, 18), kWhite);

    // On grey, a skipped pixel differs from a copied white one: (2, 0) must stay grey where the
    // source is green, while (3, 3) must become white.
    fillSurface(m_dc, 0xff808080);
    transparentBitmap(m_dc, source.get(), KPixelBox{0, 0, 2, 2}, KPixelBox{0, 0, 4, 4}, 0x0000ff00);
    EXPECT_EQ(pixel(0, 0), 0x0000ffu);
    EXPECT_EQ(pixel(2, 0), 0x808080u);
    EXPECT_EQ(pixel(3, 1), 0x808080u);
    EXPECT_EQ(pixel(0, 3), 0xff0000u);
    EXPECT_EQ(pixel(3, 3), kWhite);
}

TEST(SurfaceBitmap, RotateByNinetyTurnsEastIntoNorth) {
    KBitmapPtr source(createBitmap(10, 4));
    KSurfaceContext* dc = createContext(source.get());
    fillSurface(dc, 0xffffffff);
    deleteContext(dc);
    // The east end of row 2 is red.
    std::vector<unsigned char> row(30, 255);
    // Ten pixels take 30 bytes, and bytes 28 and 29 are the green and blue of pixel 9. Clearing
    // them leaves 255, 0, 0, which is red.
    row[28] = 0;
    row[29] = 0;
    ASSERT_TRUE(setBitmapRow(source.get(), 2, row.data(), 10));

    KBitmapPtr turned(rotateBitmap(source.get(), 90));
    ASSERT_TRUE(turned);
    EXPECT_EQ(getBitmapSize(turned.get()).width, 4);
    EXPECT_EQ(getBitmapSize(turned.get()).height, 10);
    // The turn is counter-clockwise: a source pixel (x, y) lands on (y, 9 - x), so (9, 2) moves to
    // (2, 0). A clockwise turn would put it in the bottom row.
    EXPECT_EQ(getBitmapPixel(turned.get(), 2, 0), 0x0000ffu);
    int redPixels = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 4; ++x) redPixels += getBitmapPixel(turned.get(), x, y) == 0x0000ffu;
    }
    EXPECT_EQ(redPixels, 1);

    KBitmapPtr same(rotateBitmap(source.get(), 0));
    ASSERT_TRUE(same);
    EXPECT_EQ(getBitmapSize(same.get()).width, 10);
    EXPECT_EQ(getBitmapPixel(same.get(), 9, 2), 0x0000ffu);

    // Turned by 45 degrees the new size is the box around the turned corners.
    KBitmapPtr diagonal(rotateBitmap(source.get(), 45));
    ASSERT_TRUE(diagonal);
    // The turned box measures (10 + 4) x 0.7071, about 9.9, on each side, and the test fixes the
    // size at 9, not 10.
    EXPECT_EQ(getBitmapSize(diagonal.get()).width, 9);
    EXPECT_EQ(getBitmapSize(diagonal.get()).height, 9);
    // This corner lies outside the turned picture. It must be white, although a new bitmap starts
    // out black.
    EXPECT_EQ(getBitmapPixel(diagonal.get(), 0, 0), kWhite);
}

TEST(SurfaceBitmap, BadSizesAndHandles) {
    // A size of zero, a negative one and a width of 40000 are all answered with null.
    EXPECT_EQ(createBitmap(0, 10), nullptr);
    EXPECT_EQ(createBitmap(10, -1), nullptr);
    EXPECT_EQ(createBitmap(40000, 10), nullptr);
    KBitmapPtr bitmap(createBitmap(3, 2));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(getBitmapPixel(bitmap.get(), 2, 1), kBlack);
    EXPECT_EQ(getBitmapSize(nullptr).width, 0);

    KSurfaceContext* dc = createContext(bitmap.get());
    ASSERT_NE(dc, nullptr);
    // A bitmap serves one context at a time, so a second one is refused while dc exists.
    EXPECT_EQ(createContext(bitmap.get()), nullptr);
    EXPECT_EQ(getSurfaceBitmap(dc), bitmap.get());
    // A context whose bitmap went away draws nothing and does not crash.
    bitmap.reset();
    fillSurface(dc, 0xffffffff);
    EXPECT_EQ(getSurfacePixel(dc, 0, 0), KSURFACE_NO_PIXEL);
    // The context still has to be deleted by its owner after the bitmap is gone.
    deleteContext(dc);
}

class SurfaceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process reuse the name, which works because TearDown removes
        // the folder after each.
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("corvane_surface_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string path(const char* name) const { return (m_folder / name).string(); }

    // A 5 by 3 picture: white with a red top-left and a blue bottom-right pixel.
    static KBitmapPtr picture() {
        KBitmapPtr bitmap(createBitmap(5, 3));
        KSurfaceContext* dc = createContext(bitmap.get());
        fillSurface(dc, 0xffffffff);
        kcp_paint red;
        static_cast<kcp_solidbrush*>(red.m_brush.get())->m_color = 0xff0000ff;
        // Right and bottom are left out, so a rectangle from 0 to 1 covers exactly one pixel.
        fillRect(&red, dc, kcp_rect(0, 0, 1, 1));
        kcp_paint blue;
        static_cast<kcp_solidbrush*>(blue.m_brush.get())->m_color = 0xffff0000;
        fillRect(&blue, dc, kcp_rect(4, 2, 5, 3));
        deleteContext(dc);
        return bitmap;
    }

    std::filesystem::path m_folder;
};

TEST_F(SurfaceFiles, BmpAndPngComeBackPixelForPixel) {
    KBitmapPtr original = picture();
    // The name's ending selects the format, and the upper-case ending must be accepted as well.
    for (const char* name : {"picture.bmp", "picture.png", "PICTURE.BMP"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(saveBitmapFile(original.get(), path(name).c_str()));
        KBitmapPtr loaded(loadBitmapFile(path(name).c_str()));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(getBitmapSize(loaded.get()).width, 5);
        EXPECT_EQ(getBitmapSize(loaded.get()).height, 3);
        EXPECT_EQ(getBitmapPixel(loaded.get(), 0, 0), 0x0000ffu);
        EXPECT_EQ(getBitmapPixel(loaded.get(), 4, 2), 0xff0000u);
        EXPECT_EQ(getBitmapPixel(loaded.get(), 2, 1), kWhite);
    }
    // The round trip alone would also pass if both names gave the same format, so the first bytes
    // of each file are checked too.
    std::ifstream bmp(path("picture.bmp"), std::ios::binary);
    char magic[2] = {};
    bmp.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
    std::ifstream png(path("picture.png"), std::ios::binary);
    char signature[4] = {};
    png.read(signature, 4);
    // A PNG file starts with the byte 0x89, so the letters are compared from the second byte on.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(SurfaceFiles, BadFilesGiveNoBitmap) {
    EXPECT_EQ(loadBitmapFile(path("missing.bmp").c_str()), nullptr);
    EXPECT_EQ(loadBitmapFile(""), nullptr);
    EXPECT_EQ(loadBitmapFile(nullptr), nullptr);
    {
        // The inner block closes the stream, which puts the bytes on disk before the file is
        // loaded. The text starts with the right "BM", so the refusal must come from what follows
        // it.
        std::ofstream garbage(path("garbage.bmp"), std::ios::binary);
        garbage << "BM this is not a bitmap at all";
    }
    EXPECT_EQ(loadBitmapFile(path("garbage.bmp").c_str()), nullptr);
    {
        // A header that claims 2^30 by 2^30 pixels.
        std::ofstream huge(path("huge.bmp"), std::ios::binary);
        // A 14-byte file header and a 40-byte info header make 54 bytes. Numbers are
        // little-endian, so byte 21 is the top byte of the width at 18 and byte 25 that of the
        // height at 22. At 24 bits a pixel the claimed picture would need 3 x 2^60 bytes, and none
        // follow.
        unsigned char header[54] = {'B', 'M'};
        header[10] = 54;
        header[14] = 40;
        header[21] = 0x40;  // width 0x40000000
        header[25] = 0x40;  // height 0x40000000
        header[26] = 1;
        header[28] = 24;
        huge.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    EXPECT_EQ(loadBitmapFile(path("huge.bmp").c_str()), nullptr);
    // Saving does not create missing folders; it reports failure instead.
    EXPECT_FALSE(saveBitmapFile(picture().get(), path("no-folder/x.png").c_str()));
}

TEST_F(SurfaceFiles, BitmapSymbolLoadsItsFile) {
    ASSERT_TRUE(saveBitmapFile(picture().get(), path("symbol.bmp").c_str()));
    kcp_pointsymbolbmpfile symbol(path("symbol.bmp").c_str(), 0xffffffff);
    ASSERT_TRUE(symbol.m_bitmap);
    EXPECT_EQ(getBitmapSize(symbol.m_bitmap.get()).width, 5);
    EXPECT_EQ(symbol.m_hasalphacolor, 1);

    // KRef takes charge of the object that clone returns. The copy must own a separate bitmap with
    // the same pixels, so the two pointers have to differ.
    KRef<kcp_pointsymbol> copy(symbol.clone());
    auto* bitmapCopy = dynamic_cast<kcp_pointsymbolbmpfile*>(copy.get());
    ASSERT_NE(bitmapCopy, nullptr);
    ASSERT_TRUE(bitmapCopy->m_bitmap);
    EXPECT_NE(bitmapCopy->m_bitmap.get(), symbol.m_bitmap.get());
    EXPECT_EQ(getBitmapPixel(bitmapCopy->m_bitmap.get(), 0, 0), 0x0000ffu);

    // Documents written on Windows separate folders with backslashes.
    std::string windowsPath = m_folder.string() + "\\symbol.bmp";
    kcp_pointsymbolbmpfile fromDocument(windowsPath.c_str());
    EXPECT_TRUE(fromDocument.m_bitmap);
    // The file is found although the separator is a backslash, yet m_filename keeps the spelling
    // it was given.
    EXPECT_EQ(fromDocument.m_filename, windowsPath);
}

TEST_F(SurfaceTest, SavedSurfaceIsAPng) {
    kcp_paint paint = paintWith(0xff000000, 1, 0xff00ff00);
    // The square covers 0 to 3 both ways, so (3, 3) is its last green pixel and (4, 4) is still
    // white.
    fillRect(&paint, m_dc, kcp_rect(0, 0, 4, 4));
    // Red, green and blue all different: a swapped channel shows.
    kcp_paint mixed = paintWith(0xff000000, 1, 0xff336699);
    fillRect(&mixed, m_dc, kcp_rect(6, 2, 9, 5));
    std::string file =
        ::testing::TempDir() + "corvane_surface_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(saveSurfacePng(m_dc, file.c_str()));
    KBitmapPtr loaded(loadBitmapFile(file.c_str()));
    // The file is removed before the ASSERT, so a failed load leaves nothing behind. The pixels
    // are already in memory if the load worked.
    std::remove(file.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(getBitmapPixel(loaded.get(), 3, 3), 0x00ff00u);
    EXPECT_EQ(getBitmapPixel(loaded.get(), 4, 4), kWhite);
    EXPECT_EQ(getBitmapPixel(loaded.get(), 7, 3), 0x336699u);
    const KPixelSize size = getSurfaceSize(m_dc);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // ASSERT stops at the first difference; EXPECT could report all 64 x 48 = 3072 pixels.
            ASSERT_EQ(getBitmapPixel(loaded.get(), x, y), getSurfacePixel(m_dc, x, y))
                << x << "," << y;
        }
    }
}

}  // namespace
