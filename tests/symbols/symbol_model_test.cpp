/*
 * Checks the objects that make up a paint: pen, brush, font and point style with its symbols and
 * their elements. The tests pin the default values first, and the copy tests build on them,
 * changing a copy and looking for the defaults in the original. The setter tests cover ownership:
 * a setter stores a clone of its argument and hands back the object it replaced, which the test
 * then holds in a KRef. The rest deal with bitmap symbols whose file cannot be read and with the
 * alpha value that decides whether a brush fills.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "kcp/kref.h"
#include "symbols/kcp_paint.h"

namespace {

// Answers null both for a paint without a brush and for a brush of another class, so a test can
// assert on the result before using it.
const kcp_solidbrush* solidBrush(const kcp_paint& paint) {
    return dynamic_cast<const kcp_solidbrush*>(paint.m_brush.get());
}

// Needs a point style with at least one symbol, since it indexes the list unchecked. The result is
// null when the first symbol is of another kind.
const kcp_pointsymbolelement* firstElementSymbol(const kcp_paint& paint) {
    return dynamic_cast<const kcp_pointsymbolelement*>(paint.m_pointstyle->m_symbols[0].get());
}

// Other tests lean on these values: checkCopiesAreDeep expects pen width 1, black brush, Arial,
// offset 0 and ellipse width 10 in an untouched paint. When a default changes, those cases have to
// change too.
TEST(SymbolDefaults, DefaultPaint) {
    kcp_paint paint;
    EXPECT_STREQ(paint.getClassName(), "kcp_paint");

    ASSERT_TRUE(paint.m_pen);
    EXPECT_EQ(paint.m_pen->m_style, 1);
    EXPECT_EQ(paint.m_pen->m_width, 1);
    EXPECT_EQ(paint.m_pen->m_color, 0xff000000u);

    ASSERT_NE(solidBrush(paint), nullptr);
    EXPECT_EQ(paint.m_brush->getBrushType(), 1);
    EXPECT_EQ(solidBrush(paint)->m_color, 0xff000000u);

    ASSERT_TRUE(paint.m_font);
    EXPECT_EQ(paint.m_font->m_name, "Arial");
    EXPECT_EQ(paint.m_font->m_size, 12);
    EXPECT_EQ(paint.m_font->m_color, 0xff000000u);
    EXPECT_EQ(paint.m_font->m_underline, 0);

    ASSERT_TRUE(paint.m_pointstyle);
    // This count must be an ASSERT: firstElementSymbol reads entry 0 next, which an empty list
    // does not have.
    ASSERT_EQ(paint.m_pointstyle->getSymbolNum(), 1);
    const kcp_pointsymbolelement* symbol = firstElementSymbol(paint);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->getSymbolType(), 1);
    EXPECT_EQ(symbol->m_offsetx, 0);
    EXPECT_EQ(symbol->m_offsety, 0);
    EXPECT_EQ(symbol->m_width, 1);
    EXPECT_EQ(symbol->m_linecolor, 0xff000000u);
    EXPECT_EQ(symbol->m_fillcolor, 0xff0000ffu);
    EXPECT_EQ(symbol->m_lockcolor, 0);
    auto* ellipse = dynamic_cast<const kcp_elliptical*>(symbol->m_element.get());
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->getElementType(), 4);
    EXPECT_EQ(ellipse->m_x, 0);
    EXPECT_EQ(ellipse->m_y, 0);
    EXPECT_EQ(ellipse->m_width, 10);
    EXPECT_EQ(ellipse->m_height, 10);
}

// Elements are handled through the base class here, so clone() has to keep the real class. A class
// that merely inherited its clone from another would show up by a wrong name or type code in the
// copy.
TEST(SymbolDefaults, ClassNamesAndTypeCodes) {
    struct Case {
        KRef<kcp_element> element;
        const char* className;
        int type;
    };
    Case cases[] = {
        {KRef<kcp_element>(new kcp_point(1, 2)), "kcp_point", 1},
        {KRef<kcp_element>(new kcp_line()), "kcp_line", 2},
        {KRef<kcp_element>(new kcp_polygon()), "kcp_polygon", 3},
        {KRef<kcp_element>(new kcp_elliptical(0, 0, 4, 4)), "kcp_elliptical", 4},
        {KRef<kcp_element>(new kcp_rect(0, 0, 4, 4)), "kcp_rect", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_STREQ(c.element->getClassName(), c.className);
        EXPECT_EQ(c.element->getElementType(), c.type);
        KRef<kcp_element> copy(c.element->clone());
        ASSERT_TRUE(copy);
        // An element that returned itself would pass the name and type checks, so the addresses
        // are compared as well.
        EXPECT_NE(copy.get(), c.element.get());
        EXPECT_STREQ(copy->getClassName(), c.className);
        EXPECT_EQ(copy->getElementType(), c.type);
    }
    EXPECT_STREQ(kcp_pen().getClassName(), "kcp_pen");
    EXPECT_STREQ(kcp_solidbrush().getClassName(), "kcp_solidbrush");
    EXPECT_STREQ(kcp_font("Arial").getClassName(), "kcp_font");
    EXPECT_STREQ(kcp_pointstyle().getClassName(), "kcp_pointstyle");
    EXPECT_STREQ(kcp_pointsymbolelement().getClassName(), "kcp_pointsymbolelement");
    EXPECT_STREQ(kcp_pointsymbolfont(kcp_font("Arial"), 65).getClassName(), "kcp_pointsymbolfont");
}

TEST(SymbolDefaults, FontSymbolAndFont) {
    kcp_font font("Liberation Serif");
    EXPECT_EQ(font.m_size, 12);
    EXPECT_EQ(font.m_color, 0xff000000u);
    // A null face name is accepted and becomes an empty name.
    EXPECT_EQ(kcp_font(nullptr).m_name, "");

    font.m_size = 30;
    kcp_pointsymbolfont glyph(font, 65);
    EXPECT_EQ(glyph.getSymbolType(), 3);
    EXPECT_EQ(glyph.m_offsetx, 0);
    EXPECT_EQ(glyph.m_offsety, 0);
    EXPECT_EQ(glyph.m_charcode, 65);
    EXPECT_NE(glyph.m_font.get(), &font);
    EXPECT_EQ(glyph.m_font->m_size, 30);
    // The glyph took its copy when the size was 30; setting the caller's font to 8 afterwards must
    // not reach it.
    font.m_size = 8;
    EXPECT_EQ(glyph.m_font->m_size, 30);
}

// Every case changes something reachable from a copy of a paint and checks
// that the original paint still shows its old value.
struct CopyCase {
    const char* name;
    std::function<void(kcp_paint&)> change;
    std::function<bool(const kcp_paint&)> unchanged;
};

// Runs each case on a new default paint and a copy made by copyOf, which must return a newly
// allocated paint, as a KRef takes it over. Passing the way of copying as a function lets the copy
// constructor and the constructor from parts meet the same demands.
void checkCopiesAreDeep(const std::function<kcp_paint*(const kcp_paint&)>& copyOf) {
    const CopyCase cases[] = {
        {"pen width", [](kcp_paint& p) { p.m_pen->m_width = 7; },
         [](const kcp_paint& p) { return p.m_pen->m_width == 1; }},
        {"brush colour",
         [](kcp_paint& p) { static_cast<kcp_solidbrush*>(p.m_brush.get())->m_color = 0xff00ff00; },
         [](const kcp_paint& p) { return solidBrush(p)->m_color == 0xff000000u; }},
        {"font name", [](kcp_paint& p) { p.m_font->m_name = "Liberation Mono"; },
         [](const kcp_paint& p) { return p.m_font->m_name == "Arial"; }},
        {"symbol offset", [](kcp_paint& p) { p.m_pointstyle->m_symbols[0]->m_offsetx = 5; },
         [](const kcp_paint& p) { return p.m_pointstyle->m_symbols[0]->m_offsetx == 0; }},
        {"symbol element",
         [](kcp_paint& p) {
             // The static casts hold because the default paint's first symbol is an element symbol
             // with an ellipse, as DefaultPaint checks. This is the deepest part reached: paint,
             // style, symbol, element.
             auto* s = static_cast<kcp_pointsymbolelement*>(p.m_pointstyle->m_symbols[0].get());
             static_cast<kcp_elliptical*>(s->m_element.get())->m_width = 99;
         },
         [](const kcp_paint& p) {
             auto* e = static_cast<const kcp_elliptical*>(firstElementSymbol(p)->m_element.get());
             return e->m_width == 10;
         }},
        {"symbols cleared", [](kcp_paint& p) { p.m_pointstyle->clearSymbols(); },
         [](const kcp_paint& p) { return p.m_pointstyle->getSymbolNum() == 1; }},
        {"font replaced", [](kcp_paint& p) { KRef<kcp_font> old(p.setFont(kcp_font("X"))); },
         [](const kcp_paint& p) { return p.m_font->m_name == "Arial"; }},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case keeps one change from affecting the next; after "symbols
        // cleared", for example, a shared copy would have no symbol left to change.
        kcp_paint original;
        KRef<kcp_paint> copy(copyOf(original));
        EXPECT_NE(copy->m_pen.get(), original.m_pen.get());
        c.change(*copy);
        EXPECT_TRUE(c.unchanged(original));
    }
}

TEST(SymbolCopies, CopyConstructorIsDeep) {
    checkCopiesAreDeep([](const kcp_paint& p) { return new kcp_paint(p); });
}

// The parts handed over still belong to the original paint, so this constructor has to clone them.
// Keeping the pointers would let a change to the new paint show in the old one.
TEST(SymbolCopies, PartsConstructorIsDeep) {
    checkCopiesAreDeep([](const kcp_paint& p) {
        return new kcp_paint(p.m_pen.get(), p.m_brush.get(), p.m_font.get(), p.m_pointstyle.get());
    });
}

// The values differ from the defaults, so a field that the copy left out would show its default
// and fail.
TEST(SymbolCopies, CopyKeepsEveryField) {
    kcp_paint paint;
    paint.m_pen->m_style = 2;
    paint.m_pen->m_color = 0x80112233;
    paint.m_font->m_size = 20;
    paint.m_font->m_color = 0xff0000ff;
    paint.m_font->m_underline = 1;
    kcp_pointsymbolelement triangle;
    kcp_polygon ring;
    ring.addPoint(kcp_point(0, -5));
    ring.addPoint(kcp_point(5, 5));
    ring.addPoint(kcp_point(-5, 5));
    // The symbol starts with the default ellipse; setElement puts a clone of the ring in its place
    // and hands the ellipse back.
    KRef<kcp_element> ellipse(triangle.setElement(ring));
    triangle.m_offsetx = 3;
    triangle.m_offsety = -4;
    triangle.m_width = 2;
    triangle.m_lockcolor = 1;
    // The style already holds its default symbol, so the triangle becomes the second one, at index
    // 1, and the copy must hold two.
    paint.m_pointstyle->addSymbol(triangle);

    kcp_paint copy(paint);
    EXPECT_EQ(copy.m_pen->m_style, 2);
    EXPECT_EQ(copy.m_pen->m_color, 0x80112233u);
    EXPECT_EQ(copy.m_font->m_size, 20);
    EXPECT_EQ(copy.m_font->m_color, 0xff0000ffu);
    EXPECT_EQ(copy.m_font->m_underline, 1);
    ASSERT_EQ(copy.m_pointstyle->getSymbolNum(), 2);
    auto* symbol = dynamic_cast<kcp_pointsymbolelement*>(copy.m_pointstyle->m_symbols[1].get());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->m_offsetx, 3);
    EXPECT_EQ(symbol->m_offsety, -4);
    EXPECT_EQ(symbol->m_width, 2);
    EXPECT_EQ(symbol->m_lockcolor, 1);
    auto* polygon = dynamic_cast<kcp_polygon*>(symbol->m_element.get());
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->getPointNum(), 3);
    EXPECT_EQ(polygon->m_points[1].m_x, 5);
    EXPECT_EQ(polygon->m_points[2].m_y, 5);
    // The copied list has room for exactly its three points, the same rule that
    // AddPointGrowsToExactlyTheCount checks for a growing line.
    EXPECT_EQ(polygon->m_points.capacity(), 3u);
}

// A missing part stays missing: the copy neither fails on the null brush nor puts a default one in
// its place.
TEST(SymbolCopies, PaintWithoutBrushCopiesWithoutBrush) {
    kcp_paint paint;
    paint.m_brush.reset();
    kcp_paint copy(paint);
    EXPECT_FALSE(copy.m_brush);
    EXPECT_TRUE(copy.m_pen);
}

TEST(SymbolSetters, SetFontHandsBackTheOldFont) {
    kcp_paint paint;
    // The address is noted before the call, to show that the very same font comes back and not a
    // copy of it.
    kcp_font* before = paint.m_font.get();
    kcp_font bold("Liberation Serif");
    KRef<kcp_font> old(paint.setFont(bold));
    EXPECT_EQ(old.get(), before);
    EXPECT_EQ(old->m_name, "Arial");
    // The paint must have given up its hold on the old font, so that the caller's KRef alone
    // decides how long it lives.
    EXPECT_FALSE(old->isHeldBy(&paint.m_font));
    EXPECT_NE(paint.m_font.get(), &bold);
    EXPECT_EQ(paint.m_font->m_name, "Liberation Serif");
}

TEST(SymbolSetters, SetElementStoresACloneAndHandsBackTheOld) {
    kcp_pointsymbolelement symbol;
    kcp_element* before = symbol.m_element.get();
    kcp_rect box(-2, -3, 2, 3);
    KRef<kcp_element> old(symbol.setElement(box));
    EXPECT_EQ(old.get(), before);
    EXPECT_EQ(old->getElementType(), 4);
    ASSERT_NE(symbol.m_element.get(), &box);
    EXPECT_EQ(symbol.m_element->getElementType(), 5);
    // Moving the caller's rectangle after the call proves the clone independent: the stored left
    // edge stays -2.
    box.m_left = 100;
    EXPECT_EQ(static_cast<kcp_rect*>(symbol.m_element.get())->m_left, -2);
}

TEST(SymbolSetters, SetSymbolOnEmptyStyleAnswersNothing) {
    kcp_pointstyle style;
    style.clearSymbols();
    EXPECT_EQ(style.getSymbolNum(), 0);
    // Replacing needs a symbol to replace. On an empty style the call stores nothing and returns
    // null, so there is no old symbol to take over; addSymbol is the way to fill such a style.
    EXPECT_EQ(style.setSymbol(kcp_pointsymbolelement()), nullptr);
    EXPECT_EQ(style.getSymbolNum(), 0);
}

TEST(SymbolSetters, SetSymbolReplacesTheFirst) {
    kcp_pointstyle style;
    // A new style already has one default symbol, so this call makes two, and the test can tell
    // replacing the first from touching the second.
    style.addSymbol(kcp_pointsymbolelement());
    kcp_pointsymbol* first = style.m_symbols[0].get();
    kcp_pointsymbol* second = style.m_symbols[1].get();
    kcp_pointsymbolfont glyph(kcp_font("Arial"), 66);
    KRef<kcp_pointsymbol> old(style.setSymbol(glyph));
    EXPECT_EQ(old.get(), first);
    ASSERT_EQ(style.getSymbolNum(), 2);
    EXPECT_EQ(style.m_symbols[0]->getSymbolType(), 3);
    EXPECT_NE(style.m_symbols[0].get(), &glyph);
    // The second symbol must be the same object as before, not merely an equal one.
    EXPECT_EQ(style.m_symbols[1].get(), second);
}

// The capacity must equal the count after each added point: 1, 2, 3, 4. Growth by doubling would
// already fail at the third point, with room for 4.
TEST(SymbolSetters, AddPointGrowsToExactlyTheCount) {
    kcp_line line;
    for (int i = 1; i <= 4; ++i) {
        line.addPoint(kcp_point(i, -i));
        EXPECT_EQ(line.getPointNum(), i);
        EXPECT_EQ(line.m_points.capacity(), static_cast<std::size_t>(i));
    }
    EXPECT_EQ(line.m_points[3].m_x, 4);
    EXPECT_EQ(line.m_points[3].m_y, -4);
    KRef<kcp_line> copy(line.clone());
    EXPECT_EQ(copy->getPointNum(), 4);
    copy->m_points[0].m_x = 50;
    EXPECT_EQ(line.m_points[0].m_x, 1);
}

// The offsets are stored in the base symbol class, and each derived clone() has to carry them over
// besides its own fields; clones are therefore read through the base class first.
TEST(SymbolCopies, GlyphAndBitmapClonesKeepTheOffset) {
    kcp_pointsymbolfont glyph(kcp_font("Arial"), 65);
    glyph.m_offsetx = 4;
    glyph.m_offsety = -6;
    KRef<kcp_pointsymbol> glyphCopy(glyph.clone());
    EXPECT_EQ(glyphCopy->m_offsetx, 4);
    EXPECT_EQ(glyphCopy->m_offsety, -6);
    static_cast<kcp_pointsymbolfont*>(glyphCopy.get())->m_font->m_size = 40;
    EXPECT_EQ(glyph.m_font->m_size, 12);

    // The file does not exist, which suits this test: the name and the colour must survive cloning
    // even without a loaded bitmap. Passing a colour is what sets m_hasalphacolor to 1.
    kcp_pointsymbolbmpfile bitmap("no-such-symbol.bmp", 0xff00ff00);
    bitmap.m_offsetx = -1;
    bitmap.m_offsety = 2;
    KRef<kcp_pointsymbol> bitmapCopy(bitmap.clone());
    auto* copy = dynamic_cast<kcp_pointsymbolbmpfile*>(bitmapCopy.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_offsetx, -1);
    EXPECT_EQ(copy->m_offsety, 2);
    EXPECT_EQ(copy->m_hasalphacolor, 1);
    EXPECT_EQ(copy->m_alphacolor, 0xff00ff00u);
    EXPECT_EQ(copy->m_filename, "no-such-symbol.bmp");
}

// An unreadable file still gives a usable symbol: it keeps its type code, counts as a file symbol
// and can be added to a style, with only m_bitmap left empty. Without a colour argument
// m_hasalphacolor is 0 and the colour is 0xffffffff.
TEST(SymbolBitmap, MissingFileGivesASymbolWithoutBitmap) {
    kcp_pointsymbolbmpfile symbol("no-such-folder/no-such-symbol.bmp");
    EXPECT_STREQ(symbol.getClassName(), "kcp_pointsymbolbmpfile");
    EXPECT_EQ(symbol.getSymbolType(), 2);
    EXPECT_EQ(symbol.isFile(), 1);
    EXPECT_EQ(symbol.m_offsetx, 0);
    EXPECT_EQ(symbol.m_offsety, 0);
    EXPECT_EQ(symbol.m_hasalphacolor, 0);
    EXPECT_EQ(symbol.m_alphacolor, 0xffffffffu);
    EXPECT_FALSE(symbol.m_bitmap);

    kcp_pointstyle style;
    style.addSymbol(symbol);
    EXPECT_EQ(style.getSymbolNum(), 2);
    EXPECT_EQ(style.m_symbols[1]->getSymbolType(), 2);
}

// A pipe named as a symbol file would block the image reader for ever: it
// is refused at once (the test program ends itself if it is not).
TEST(SymbolBitmap, PipeGivesASymbolWithoutBitmapAtOnce) {
    // The process id keeps test programs running at the same time apart; mkfifo fails on a name
    // that already exists.
    const std::string path =
        testing::TempDir() + "symbol-pipe-" + std::to_string(getpid()) + ".bmp";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a pipe for reading waits for a writer, and none comes here. If the constructor
    // blocks, SIGALRM ends the program after 20 seconds; alarm(0) cancels it once the constructor
    // has returned.
    alarm(20);
    kcp_pointsymbolbmpfile symbol(path.c_str());
    alarm(0);
    EXPECT_FALSE(symbol.m_bitmap);
    std::remove(path.c_str());
}

// Only the top byte, the alpha, decides: 0x01000000 is almost transparent and still fills, while
// 0x00ffffff has full colour but no alpha and does not. A null brush does not fill either.
TEST(SymbolBrush, OnlyBrushesWithAlphaFill) {
    struct Case {
        std::uint32_t color;
        bool fills;
    };
    const Case cases[] = {
        {0xff000000, true}, {0x01000000, true}, {0x00000000, false}, {0x00ffffff, false}};
    for (const Case& c : cases) {
        kcp_solidbrush brush(c.color);
        EXPECT_EQ(kcpBrushFills(&brush), c.fills) << std::hex << c.color;
    }
    EXPECT_FALSE(kcpBrushFills(nullptr));
}

}  // namespace
