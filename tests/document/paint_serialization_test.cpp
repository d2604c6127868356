// Paints written into a "PAINT%d" element and read back.
#include "document/paint_serialization.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <string>

#include "document_test_support.h"
#include "kcp/kref.h"
#include "symbols/kcp_paint.h"

namespace {

// Gives writePaint an element that already belongs to a document and returns the printed text. The
// printer owns the buffer behind CStr, so the text is copied into the returned string before the
// printer goes.
std::string paintXml(const kcp_paint& paint) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("PAINT1");
    document.InsertEndChild(element);
    writePaint(&paint, element);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

// The paint read from the text into a fresh default paint.
KRef<kcp_paint> paintFromXml(const std::string& text) {
    // Text that does not parse leaves the default paint, so a comparison then fails on the
    // description and not on a null pointer.
    KRef<kcp_paint> paint(new kcp_paint());
    const auto parsed = parseXml(text);
    if (parsed) readPaint(paint.get(), parsed->root());
    return paint;
}

// Wraps a shape in a symbol whose offsets, width, colours and lock flag are set explicitly, so
// that a field lost in writing or reading can show up in the description. The negative offset and
// the alpha of 0x7f check signs and partial opacity.
KRef<kcp_pointsymbolelement> elementSymbol(const kcp_element& shape) {
    KRef<kcp_pointsymbolelement> symbol(new kcp_pointsymbolelement());
    // setElement hands back the element it replaces; the reference takes it over so that it is
    // released.
    const KRef<kcp_element> old(symbol->setElement(shape));
    symbol->m_offsetx = 2;
    symbol->m_offsety = -4;
    symbol->m_width = 3;
    symbol->m_linecolor = 0xff102030;
    symbol->m_fillcolor = 0x7f405060;
    symbol->m_lockcolor = 1;
    return symbol;
}

// Gives the paint a point style with exactly the listed symbols, in that order. The style is
// emptied first because a new one comes with a default symbol. The pointers must not be null; they
// may point to locals of the caller, as the cases below do.
void useSymbols(kcp_paint& paint, const std::vector<const kcp_pointsymbol*>& symbols) {
    kcp_pointstyle style;
    style.clearSymbols();
    for (const kcp_pointsymbol* symbol : symbols) style.addSymbol(*symbol);
    paint.m_pointstyle.reset(new kcp_pointstyle(style));
}

std::string bitmapFile() {
    return testData("raster/lux_elev_png.png");
}

// One round trip: build receives a fresh default paint and changes what the case is about. The
// name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
struct PaintCase {
    const char* name;
    std::function<void(kcp_paint&)> build;
};

const PaintCase kPaintCases[] = {
    {"DefaultPaint", [](kcp_paint&) {}},
    {"DashedPenWithoutBrushAndUnderlinedFont",
     [](kcp_paint& paint) {
         // Pen, brush and font are changed together, with differing alpha values: 0x80 for the pen
         // and 0xff for the font.
         paint.m_pen->m_style = KCP_PEN_DASH;
         paint.m_pen->m_width = 3;
         paint.m_pen->m_color = 0x80123456;
         // A paint may have no brush at all. This has to survive the round trip as a null brush
         // and not come back as the default one.
         paint.m_brush.reset();
         kcp_font font("DejaVu Sans");
         font.m_size = 20;
         font.m_color = 0xff00ff7f;
         font.m_underline = 1;
         const KRef<kcp_font> old(paint.setFont(font));
     }},
    {"TransparentBrush",
     [](kcp_paint& paint) { paint.m_brush.reset(new kcp_solidbrush(0x00ff8040)); }},
    {"LineSymbol",
     [](kcp_paint& paint) {
         // Three vertices, one with a negative coordinate, so that both the order and the signs
         // are compared.
         kcp_line line;
         line.addPoint(kcp_point(0, 0));
         line.addPoint(kcp_point(10, 5));
         line.addPoint(kcp_point(-3, 7));
         const auto symbol = elementSymbol(line);
         useSymbols(paint, {symbol.get()});
     }},
    {"PolygonSymbol",
     [](kcp_paint& paint) {
         kcp_polygon polygon;
         polygon.addPoint(kcp_point(-5, -5));
         polygon.addPoint(kcp_point(5, -5));
         polygon.addPoint(kcp_point(0, 6));
         const auto symbol = elementSymbol(polygon);
         useSymbols(paint, {symbol.get()});
     }},
    {"RectSymbol",
     [](kcp_paint& paint) {
         const auto symbol = elementSymbol(kcp_rect(-4, -3, 4, 3));
         useSymbols(paint, {symbol.get()});
     }},
    {"EllipseSymbol",
     [](kcp_paint& paint) {
         // The arguments are the centre 1,2 followed by width 7 and height 3, as the attributes
         // checked further down show.
         const auto symbol = elementSymbol(kcp_elliptical(1, 2, 7, 3));
         useSymbols(paint, {symbol.get()});
     }},
    {"BitmapFileSymbol",
     [](kcp_paint& paint) {
         kcp_pointsymbolbmpfile symbol(bitmapFile().c_str());
         symbol.m_offsetx = -8;
         symbol.m_offsety = 8;
         useSymbols(paint, {&symbol});
     }},
    {"BitmapFileSymbolWithTransparentColour",
     [](kcp_paint& paint) {
         // The second argument is the transparent colour, which the case above leaves out; the two
         // together cover a symbol with and without it. The colour is opaque because its text form
         // has no alpha.
         const kcp_pointsymbolbmpfile symbol(bitmapFile().c_str(), 0xff00ff00);
         useSymbols(paint, {&symbol});
     }},
    {"GlyphSymbol",
     [](kcp_paint& paint) {
         kcp_font font("Liberation Sans");
         font.m_size = 18;
         font.m_color = 0xff336699;
         kcp_pointsymbolfont symbol(font, 65);
         symbol.m_offsetx = 3;
         useSymbols(paint, {&symbol});
     }},
    {"SeveralSymbolsInOrder",
     [](kcp_paint& paint) {
         // Four symbols of three kinds in one style, so a reader that grouped them by kind or
         // turned them round would be noticed. The index 0x263a does not fit in a byte, and the
         // last symbol stays as its constructor made it.
         const auto first = elementSymbol(kcp_rect(0, 0, 2, 2));
         const kcp_pointsymbolfont second(kcp_font("Liberation Serif"), 0x263a);
         const kcp_pointsymbolbmpfile third(bitmapFile().c_str());
         const kcp_pointsymbolelement fourth;
         useSymbols(paint, {first.get(), &second, &third, &fourth});
     }},
};

class PaintRoundTrip : public testing::TestWithParam<PaintCase> {};

// Compares descriptions of the two paints. A mistake made alike in writing and reading would
// cancel out here, which is why the PaintWriting tests below pin the text itself.
TEST_P(PaintRoundTrip, ReadsBackEveryField) {
    KRef<kcp_paint> paint(new kcp_paint());
    GetParam().build(*paint);
    const KRef<kcp_paint> read = paintFromXml(paintXml(*paint));
    EXPECT_EQ(describePaint(read.get()), describePaint(paint.get()));
}

// The last argument names the tests after their cases, such as
// SymbolKinds/PaintRoundTrip.ReadsBackEveryField/LineSymbol, in place of plain numbers.
INSTANTIATE_TEST_SUITE_P(SymbolKinds, PaintRoundTrip, testing::ValuesIn(kPaintCases),
                         [](const testing::TestParamInfo<PaintCase>& info) {
                             return std::string(info.param.name);
                         });

// Pins names and order, since the lists are compared as vectors: a renamed, added or moved element
// or attribute fails even where the reader would cope with it.
TEST(PaintWriting, ElementsAndAttributesInTheDocumentOrder) {
    kcp_paint paint;
    paint.m_pen->m_color = 0xff0000ff;  // opaque red
    // Colours hold alpha in the top byte, then blue, green and red, while the text runs alpha,
    // red, green, blue. So 0x80ff0000 is a half transparent blue and is written as "128,0,0,255".
    paint.m_brush.reset(new kcp_solidbrush(0x80ff0000));
    kcp_font glyphFont("Symbol Face");
    glyphFont.m_size = 14;
    glyphFont.m_color = 0xff030201;
    const kcp_pointsymbolfont glyph(glyphFont, 42);
    const auto element = elementSymbol(kcp_rect(1, 2, 3, 4));
    useSymbols(paint, {element.get(), &glyph});

    const auto parsed = parseXml(paintXml(paint));
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* root = parsed->root();
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"PEN", "BRUSH", "FONT", "POINTSTYLE"}));
    const tinyxml2::XMLElement* pen = root->FirstChildElement("PEN");
    EXPECT_EQ(attributeNames(pen), (std::vector<std::string>{"STYLE", "WIDTH", "COLOR"}));
    EXPECT_STREQ(pen->Attribute("STYLE"), "SOLID");
    EXPECT_STREQ(pen->Attribute("COLOR"), "255,255,0,0");
    const tinyxml2::XMLElement* brush = root->FirstChildElement("BRUSH");
    // The spelling "SOILDBRUSH" is part of the format. The reader knows the brush by it and
    // ignores "SOLIDBRUSH", as a reading case below shows, so correcting it would break existing
    // documents.
    EXPECT_STREQ(brush->Attribute("TYPE"), "SOILDBRUSH");
    EXPECT_STREQ(brush->Attribute("COLOR"), "128,0,0,255");
    EXPECT_EQ(attributeNames(root->FirstChildElement("FONT")),
              (std::vector<std::string>{"NAME", "SIZE", "COLOR", "UNDERLINE"}));
    EXPECT_STREQ(root->FirstChildElement("FONT")->Attribute("UNDERLINE"), "FALSE");

    const tinyxml2::XMLElement* style = root->FirstChildElement("POINTSTYLE");
    EXPECT_EQ(childNames(style), (std::vector<std::string>{"SYMBOL1", "SYMBOL2"}));
    const tinyxml2::XMLElement* first = style->FirstChildElement("SYMBOL1");
    EXPECT_EQ(attributeNames(first), (std::vector<std::string>{"OFFSET", "TYPE", "LINECOLOR",
                                                               "FILLCOLOR", "WIDTH", "LOCKCOLOR"}));
    EXPECT_STREQ(first->Attribute("OFFSET"), "2,-4");
    // From 0x7f405060: alpha 0x7f is 127, red 0x60 is 96, green 0x50 is 80 and blue 0x40 is 64.
    EXPECT_STREQ(first->Attribute("FILLCOLOR"), "127,96,80,64");
    EXPECT_EQ(attributeNames(first->FirstChildElement("RECT")),
              (std::vector<std::string>{"LEFT", "TOP", "RIGHT", "BOTTOM"}));
    const tinyxml2::XMLElement* second = style->FirstChildElement("SYMBOL2");
    EXPECT_EQ(attributeNames(second),
              (std::vector<std::string>{"OFFSET", "TYPE", "NAME", "INDEX", "SIZE", "COLOR"}));
    // The colour of a glyph is written without alpha: 0xff030201 gives red 1, green 2, blue 3. The
    // glyph in the round trip cases therefore uses an opaque colour.
    EXPECT_STREQ(second->Attribute("COLOR"), "1,2,3");
    EXPECT_STREQ(second->Attribute("INDEX"), "42");
}

// Vertices become numbered attributes counted from 1, with no separate count, and an ellipse is
// stored by centre and size where a rectangle has four sides.
TEST(PaintWriting, ShapesAsVerticesCentreAndCorners) {
    kcp_polygon polygon;
    polygon.addPoint(kcp_point(0, 0));
    polygon.addPoint(kcp_point(10, 5));
    const auto withPolygon = elementSymbol(polygon);
    const auto withEllipse = elementSymbol(kcp_elliptical(1, 2, 7, 3));
    kcp_paint paint;
    useSymbols(paint, {withPolygon.get(), withEllipse.get()});
    const auto parsed = parseXml(paintXml(paint));
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* style = parsed->root()->FirstChildElement("POINTSTYLE");
    const tinyxml2::XMLElement* vertices =
        style->FirstChildElement("SYMBOL1")->FirstChildElement("POLYGON");
    ASSERT_TRUE(vertices);
    EXPECT_EQ(attributeNames(vertices), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_STREQ(vertices->Attribute("P2"), "10,5");
    const tinyxml2::XMLElement* ellipse =
        style->FirstChildElement("SYMBOL2")->FirstChildElement("ELLIPTICAL");
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(attributeNames(ellipse), (std::vector<std::string>{"CENTER", "WIDTH", "HEIGHT"}));
    EXPECT_STREQ(ellipse->Attribute("CENTER"), "1,2");
}

TEST(PaintWriting, BitmapFileSymbolNamesItsFileAndTransparentColour) {
    kcp_paint paint;
    const kcp_pointsymbolbmpfile symbol(bitmapFile().c_str(), 0xff332211);
    useSymbols(paint, {&symbol});
    const auto parsed = parseXml(paintXml(paint));
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* element =
        parsed->root()->FirstChildElement("POINTSTYLE")->FirstChildElement("SYMBOL1");
    EXPECT_EQ(
        attributeNames(element),
        (std::vector<std::string>{"OFFSET", "TYPE", "BITMAPSOURCETYPE", "FILENAME", "ALPHACOLOR"}));
    // Comparing with a std::string compares the characters, so the file name must be written
    // exactly as it was given.
    EXPECT_EQ(element->Attribute("FILENAME"), bitmapFile());
    // Three numbers, without alpha: 0xff332211 gives 0x11, 0x22 and 0x33, which are 17, 34 and 51.
    EXPECT_STREQ(element->Attribute("ALPHACOLOR"), "17,34,51");
}

// A bitmap symbol that was not loaded from a file cannot be made again.
class MemoryBitmapSymbol : public kcp_pointsymbolbmp {
public:
    MemoryBitmapSymbol() : kcp_pointsymbolbmp("MemoryBitmapSymbol") {}
};

TEST(PaintWriting, BitmapNotFromAFileWritesOffsetAndTypeAndIsDroppedOnReading) {
    kcp_paint paint;
    KRef<kcp_pointsymbol> bitmap(new MemoryBitmapSymbol());
    bitmap->m_offsetx = 5;
    // A glyph follows the bitmap to show that only the unreadable symbol is dropped and that
    // reading goes on after it.
    const kcp_pointsymbolfont glyph(kcp_font("Liberation Sans"), 66);
    // A point style cannot copy the bitmap symbol: hand the paint this one.
    paint.m_pointstyle->m_symbols.assign({bitmap, KRef<kcp_pointsymbol>(glyph.clone())});

    const std::string text = paintXml(paint);
    const auto parsed = parseXml(text);
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* element =
        parsed->root()->FirstChildElement("POINTSTYLE")->FirstChildElement("SYMBOL1");
    // Without a source type and file name the reader has nothing to load the bitmap from.
    EXPECT_EQ(attributeNames(element), (std::vector<std::string>{"OFFSET", "TYPE"}));
    EXPECT_STREQ(element->Attribute("TYPE"), "BITMAP");

    const KRef<kcp_paint> read = paintFromXml(text);
    // The dropped bitmap leaves no gap and no null entry: the glyph is the first symbol read and
    // takes the place of the default one.
    ASSERT_EQ(read->m_pointstyle->getSymbolNum(), 1);
    EXPECT_EQ(read->m_pointstyle->m_symbols[0]->getSymbolType(), KCP_SYMBOL_FONT);
}

// The reader takes the attributes of a line as vertices in document order, so "A" and "zz" serve
// as well as "P1" and "P2".
TEST(PaintReading, LineVerticesWhateverTheirAttributeNames) {
    const KRef<kcp_paint> paint = paintFromXml(
        "<PAINT1><POINTSTYLE><SYMBOL1 TYPE=\"ELEMENT\"><LINE A=\"0,0\" zz=\"10,5\"/></SYMBOL1>"
        "</POINTSTYLE></PAINT1>");
    ASSERT_EQ(paint->m_pointstyle->getSymbolNum(), 1);
    const auto* symbol =
        dynamic_cast<const kcp_pointsymbolelement*>(paint->m_pointstyle->m_symbols[0].get());
    ASSERT_TRUE(symbol);
    const auto* line = dynamic_cast<const kcp_line*>(symbol->m_element.get());
    ASSERT_TRUE(line);
    // The cast would also accept a class derived from kcp_line, so the type is checked as well.
    EXPECT_EQ(line->getElementType(), KCP_ELEMENT_LINE);
    ASSERT_EQ(line->getPointNum(), 2);
    EXPECT_EQ(line->m_points[1].m_x, 10);
    EXPECT_EQ(line->m_points[1].m_y, 5);
}

// A text and the paint it should give. The expectation starts from a default paint, so an empty
// function says that reading changes nothing.
struct ReadingCase {
    const char* name;
    const char* xml;
    // What changes in a default paint.
    std::function<void(kcp_paint&)> expected;
};

// A missing "BRUSH" element removes the brush. Cases about other parts therefore carry one without
// a colour, which reads as the opaque black brush a default paint already has and so leaves no
// difference.
const ReadingCase kReadingCases[] = {
    {"NoBrushElementMeansNoBrush", "<PAINT1/>", [](kcp_paint& p) { p.m_brush.reset(); }},
    {"BrushOfAnotherTypeLeavesTheBrush",
     "<PAINT1><BRUSH TYPE=\"SOLIDBRUSH\" COLOR=\"255,1,2,3\"/></PAINT1>", [](kcp_paint&) {}},
    {"BrushWithoutColourIsOpaqueBlack", "<PAINT1><BRUSH TYPE=\"SOILDBRUSH\"/></PAINT1>",
     [](kcp_paint&) {}},
    {"PenDefaultsForMissingAndUnreadableAttributes",
     "<PAINT1><PEN STYLE=\"DOTTED\" WIDTH=\"wide\" COLOR=\"1,2,3\"/><BRUSH "
     "TYPE=\"SOILDBRUSH\"/></PAINT1>",
     [](kcp_paint&) {}},
    {"PenColourOutOfRangeIsUnreadable",
     "<PAINT1><PEN STYLE=\"DASH\" WIDTH=\" +4\" COLOR=\"255,256,0,0\"/><BRUSH "
     "TYPE=\"SOILDBRUSH\"/></PAINT1>",
     [](kcp_paint& p) {
         // Style and width are taken although the colour is refused: 256 is above the highest part
         // of 255, so the whole colour keeps its default. The width " +4" shows that a leading
         // blank and a plus sign are accepted.
         p.m_pen->m_style = KCP_PEN_DASH;
         p.m_pen->m_width = 4;
     }},
    {"FontDefaults",
     "<PAINT1><FONT SIZE=\"big\" UNDERLINE=\"true\"/><BRUSH TYPE=\"SOILDBRUSH\"/></PAINT1>",
     [](kcp_paint&) {}},
    {"EllipseWithoutSizeIsOnePixel",
     "<PAINT1><BRUSH TYPE=\"SOILDBRUSH\"/><POINTSTYLE><SYMBOL1 TYPE=\"ELEMENT\" "
     "OFFSET=\"1,1\"><ELLIPTICAL CENTER=\"3,4\"/></SYMBOL1></POINTSTYLE></PAINT1>",
     [](kcp_paint& p) {
         kcp_pointsymbolelement symbol;
         // Missing "WIDTH" and "HEIGHT" read as 1, while the centre comes from the text.
         const KRef<kcp_element> old(symbol.setElement(kcp_elliptical(3, 4, 1, 1)));
         symbol.m_offsetx = symbol.m_offsety = 1;
         const KRef<kcp_pointsymbol> replaced(p.m_pointstyle->setSymbol(symbol));
     }},
    {"UnknownShapesKindsAndBitmapsNotFromFilesGiveNoSymbol",
     "<PAINT1><BRUSH TYPE=\"SOILDBRUSH\"/><POINTSTYLE><SYMBOL1 TYPE=\"ELEMENT\"><CIRCLE/>"
     "</SYMBOL1><SYMBOL2 TYPE=\"ELEMENT\"/><SYMBOL3 TYPE=\"STAR\"/><SYMBOL4 TYPE=\"BITMAP\" "
     "BITMAPSOURCETYPE=\"RESOURCE\" FILENAME=\"x.bmp\"/></POINTSTYLE></PAINT1>",
     [](kcp_paint&) {}},
    {"FirstSymbolReadReplacesTheDefaultOthersFollow",
     "<PAINT1><BRUSH TYPE=\"SOILDBRUSH\"/><POINTSTYLE><SYMBOL1 TYPE=\"STAR\"/><SYMBOL2 "
     "TYPE=\"FONT\" NAME=\"F\" INDEX=\"7\"/><SYMBOL3 TYPE=\"ELEMENT\"><RECT LEFT=\"1\"/>"
     "</SYMBOL3></POINTSTYLE></PAINT1>",
     [](kcp_paint& p) {
         // "STAR" yields no symbol, so the glyph in "SYMBOL2" is the first one read. It replaces
         // the default symbol through setSymbol, and the rectangle is then added behind it.
         const kcp_pointsymbolfont glyph(kcp_font("F"), 7);
         kcp_pointsymbolelement rect;
         // Only "LEFT" is given; the other three sides read as 0.
         const KRef<kcp_element> old(rect.setElement(kcp_rect(1, 0, 0, 0)));
         const KRef<kcp_pointsymbol> replaced(p.m_pointstyle->setSymbol(glyph));
         p.m_pointstyle->addSymbol(rect);
     }},
};

class PaintReading : public testing::TestWithParam<ReadingCase> {};

// Builds the expected paint by hand and compares descriptions, so parts the text does not mention
// are checked against their defaults too.
TEST_P(PaintReading, MissingAndUnreadablePartsTakeTheirDefaults) {
    KRef<kcp_paint> expected(new kcp_paint());
    GetParam().expected(*expected);
    EXPECT_EQ(describePaint(paintFromXml(GetParam().xml).get()), describePaint(expected.get()));
}

INSTANTIATE_TEST_SUITE_P(Rules, PaintReading, testing::ValuesIn(kReadingCases),
                         [](const testing::TestParamInfo<ReadingCase>& info) {
                             return std::string(info.param.name);
                         });

// Reads into a paint that has already been changed, unlike paintFromXml with its fresh one. Pen,
// font and point style have no element here and must keep their values instead of falling back to
// defaults.
TEST(PaintReading, PartsWithoutElementsStayAsTheyWere) {
    KRef<kcp_paint> paint(new kcp_paint());
    paint->m_pen->m_width = 9;
    const kcp_pointsymbolfont glyph(kcp_font("Kept"), 1);
    const KRef<kcp_pointsymbol> old(paint->m_pointstyle->setSymbol(glyph));
    const std::string before = describePaint(paint.get());
    // The brush has to be present, as its absence would remove it; opaque black equals the brush
    // the paint already has.
    const auto parsed =
        parseXml("<PAINT1><BRUSH TYPE=\"SOILDBRUSH\" COLOR=\"255,0,0,0\"/></PAINT1>");
    readPaint(paint.get(), parsed->root());
    EXPECT_EQ(describePaint(paint.get()), before);
}

}  // namespace
