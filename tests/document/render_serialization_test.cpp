// Renders written into a "RENDER%d" element and read back against a data
// set's fields.
#include "document/render_serialization.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "data/memory/memory_data_set.h"
#include "document_test_support.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "symbols/kcp_paint.h"

namespace {

// Returns the printed text of a render written into a "RENDER1" element. Note the order of
// arguments: writeRender takes the element first, while writePaint takes it last.
std::string renderXml(const KFeatureRender* render) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("RENDER1");
    document.InsertEndChild(element);
    writeRender(element, render);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

// The reference takes over the render that readRender returns. Text that does not parse gives a
// null reference, and the data set may be null too.
KRef<KFeatureRender> renderFromXml(const std::string& text, const KFeatureDataSet* dataSet) {
    const auto parsed = parseXml(text);
    return KRef<KFeatureRender>(parsed ? readRender(parsed->root(), dataSet) : nullptr);
}

// A paint told apart from others by its pen width and brush colour.
KRef<kcp_paint> paintNumbered(int n) {
    KRef<kcp_paint> paint(new kcp_paint());
    paint->m_pen->m_width = n;
    // Multiplying spreads the number over the colour bytes: 2 gives 81006, or 0x013c6e, hence
    // 0xff013c6e. The product stays below the alpha byte up to n = 414, well above the 99 used
    // here.
    paint->m_brush.reset(new kcp_solidbrush(0xff000000u | static_cast<std::uint32_t>(n * 40503)));
    return paint;
}

// The data set the render cases read against: one field of each type.
KMemoryDataSet* fieldsDataSet() {
    return newMemoryDataSet("render_fields",
                            {{"KIND", KDT_String}, {"LANES", KDT_Integer}, {"WIDTH", KDT_Double}});
}

// build returns a new render, and the test that calls it takes ownership through a KRef.
struct RenderCase {
    const char* name;
    std::function<KFeatureRender*()> build;
};

// Makes a unique render whose default paint is number 99 and whose values get paints 1, 2, 3 in
// the order given, so a mix-up between entries or with the default shows in the description. The
// caller takes ownership of the result.
KFeatureRender* uniqueWith(const char* field, const std::vector<const KData*>& values) {
    auto* render = new KFeatureRenderUnique(field);
    const KRef<kcp_paint> defaultPaint(render->setPaint(paintNumbered(99).get()));
    int n = 1;
    for (const KData* value : values) {
        // setValuePaint, like setPaint, hands back a former paint, which the reference releases.
        const KRef<kcp_paint> old(render->setValuePaint(paintNumbered(n++).get(), value));
    }
    return render;
}

const RenderCase kRenderCases[] = {
    {"SimpleWithDefaultPaint",
     [] { return static_cast<KFeatureRender*>(new KFeatureRenderSimple()); }},
    {"SimpleWithOwnPaint",
     [] {
         auto* render = new KFeatureRenderSimple();
         const KRef<kcp_paint> old(render->setPaint(paintNumbered(7).get()));
         return static_cast<KFeatureRender*>(render);
     }},
    {"UniqueOverTexts",
     [] {
         // Covers non-ASCII text, the characters XML has to escape, and the empty text, which must
         // stay a value of its own and not pass for a missing one. The literal is split because
         // the "e" after \x9f would otherwise be read as another hexadecimal digit.
         const KDataString road("road"), rail("rail"),
             accented(
                 "Stra\xc3\x9f"
                 "e <&\">"),
             empty("");
         return uniqueWith("KIND", {&road, &rail, &accented, &empty});
     }},
    {"UniqueOverIntegers",
     [] {
         // The lowest int is written as a subtraction because 2147483648 does not fit an int
         // before the minus sign is applied.
         const KDataInt low(-2147483647 - 1), zero(0), high(2147483647);
         return uniqueWith("LANES", {&low, &zero, &high});
     }},
    {"UniqueOverDoublesToTheLastDigit",
     [] {
         // Values that lose something when too few digits are written, from the smallest positive
         // double to a very large negative one. Seventeen significant digits are enough to get the
         // same double back.
         const KDataDouble tenth(0.1), tiny(1e-9), geographic(116.39128571428571),
             easting(500000123.45678902), huge(-1.5e300), smallest(DBL_TRUE_MIN);
         return uniqueWith("WIDTH", {&tenth, &tiny, &geographic, &easting, &huge, &smallest});
     }},
    {"UniqueWithoutEntries", [] { return uniqueWith("KIND", {}); }},
};

class RenderRoundTrip : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderRoundTrip, ReadsBackTypeFieldEntriesAndPaints) {
    const KRef<KFeatureRender> render(GetParam().build());
    // The type of the named field decides how the value texts are read, so the data set has to
    // contain the fields the cases use.
    const KRef<KFeatureRender> read = renderFromXml(renderXml(render.get()), fieldsDataSet());
    EXPECT_EQ(describeRender(read.get()), describeRender(render.get()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RenderRoundTrip, testing::ValuesIn(kRenderCases),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RenderWriting, UniqueRenderWritesDefaultPaintThenNumberedValuePaints) {
    const KDataString twelve("12"), seven("7");
    const KRef<KFeatureRender> render(uniqueWith("CODE", {&twelve, &seven}));
    const std::string text = renderXml(render.get());
    const auto parsed = parseXml(text);
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* root = parsed->root();
    EXPECT_EQ(attributeNames(root), (std::vector<std::string>{"TYPE", "EXPRESSION"}));
    EXPECT_STREQ(root->Attribute("TYPE"), "UNIQUE");
    EXPECT_STREQ(root->Attribute("EXPRESSION"), "CODE");
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"PAINT1", "PAINT2", "PAINT3"}));
    // The missing "VALUE" attribute marks the default paint; the reader goes by that and not by
    // the number in the element name.
    EXPECT_EQ(root->FirstChildElement("PAINT1")->Attribute("VALUE"), nullptr);
    EXPECT_STREQ(root->FirstChildElement("PAINT2")->Attribute("VALUE"), "12");
    EXPECT_EQ(attributeNames(root->FirstChildElement("PAINT3")),
              (std::vector<std::string>{"VALUE"}));
    EXPECT_EQ(childNames(root->FirstChildElement("PAINT3")).front(), "PEN");

    // The field has become an integer field since: the values come back as
    // integers.
    KMemoryDataSet* integers = newMemoryDataSet("render_codes", {{"CODE", KDT_Integer}});
    const KRef<KFeatureRender> read = renderFromXml(text, integers);
    const auto* unique = dynamic_cast<const KFeatureRenderUnique*>(read.get());
    ASSERT_TRUE(unique);
    ASSERT_EQ(unique->getEntryCount(), 2u);
    // findValue gives the position of an entry, so the entries must have kept the order in which
    // they were written.
    const KDataInt readTwelve(12), readSeven(7);
    EXPECT_EQ(unique->findValue(&readTwelve), 0);
    EXPECT_EQ(unique->findValue(&readSeven), 1);
    // Entry 1 holds the second value, "7", whose paint is number 2 because uniqueWith counts from
    // 1.
    EXPECT_EQ(describePaint(unique->getPaintAt(1)), describePaint(paintNumbered(2).get()));
}

TEST(RenderWriting, DoubleValuesWithAllTheirDigits) {
    // The number has 17 significant digits; the usual six would turn it into 1.23457e+08.
    const KDataDouble value(123456789.12345679);
    const KRef<KFeatureRender> render(uniqueWith("WIDTH", {&value}));
    const auto parsed = parseXml(renderXml(render.get()));
    ASSERT_TRUE(parsed);
    EXPECT_STREQ(parsed->root()->FirstChildElement("PAINT2")->Attribute("VALUE"),
                 "123456789.12345679");
}

TEST(RenderReading, UniqueRenderOverAMissingFieldIsASimpleRenderWithTheDefaultPaint) {
    const KDataString road("road");
    const KRef<KFeatureRender> render(uniqueWith("GONE", {&road}));
    const std::string text = renderXml(render.get());
    // What comes back is an untouched simple render: neither paint 99, the default paint of the
    // unique render, nor its entry is carried over. Having no data set counts the same as lacking
    // the field.
    const KRef<KFeatureRender> defaultRender(new KFeatureRenderSimple());
    EXPECT_EQ(describeRender(renderFromXml(text, fieldsDataSet()).get()),
              describeRender(defaultRender.get()));
    EXPECT_EQ(describeRender(renderFromXml(text, nullptr).get()),
              describeRender(defaultRender.get()));
}

TEST(RenderReading, ValuesAsTheFieldReadsThemTheLastPaintOfARepeatedValueWins) {
    // Traced in order: "3" makes an entry with pen width 5, "many" is no integer and is skipped,
    // and " +3" reads as 3 again and replaces the paint with width 7. One entry remains.
    const auto read = renderFromXml(
        "<RENDER1 TYPE=\"UNIQUE\" EXPRESSION=\"LANES\">"
        "<PAINT2 VALUE=\"3\"><PEN WIDTH=\"5\"/></PAINT2>"
        "<PAINT3 VALUE=\"many\"><PEN WIDTH=\"6\"/></PAINT3>"
        "<PAINT4 VALUE=\" +3\"><PEN WIDTH=\"7\"/></PAINT4>"
        "<PAINT1><PEN WIDTH=\"8\"/></PAINT1>"
        "</RENDER1>",
        fieldsDataSet());
    const auto* unique = dynamic_cast<const KFeatureRenderUnique*>(read.get());
    ASSERT_TRUE(unique);
    ASSERT_EQ(unique->getEntryCount(), 1u);
    EXPECT_EQ(unique->getPaintAt(0)->m_pen->m_width, 7);
    // The element without "VALUE" is the default paint, wherever it stands.
    EXPECT_EQ(unique->getPaint()->m_pen->m_width, 8);
}

// The first child gives the paint even though it is called "STYLE", so the pen width is 4 and the
// later "PAINT1" with 9 is ignored. Without any child the default paint stays.
TEST(RenderReading, SimpleRenderTakesItsFirstChildWhateverItsName) {
    const auto read = renderFromXml(
        "<RENDER1 TYPE=\"SIMPLE\"><STYLE><PEN WIDTH=\"4\"/></STYLE><PAINT1><PEN WIDTH=\"9\"/>"
        "</PAINT1></RENDER1>",
        nullptr);
    const auto* simple = dynamic_cast<const KFeatureRenderSimple*>(read.get());
    ASSERT_TRUE(simple);
    EXPECT_EQ(read->getType(), KFRT_Simple);
    EXPECT_EQ(simple->getPaint()->m_pen->m_width, 4);

    const KRef<KFeatureRender> defaultRender(new KFeatureRenderSimple());
    EXPECT_EQ(describeRender(renderFromXml("<RENDER1 TYPE=\"SIMPLE\"/>", nullptr).get()),
              describeRender(defaultRender.get()));
}

}  // namespace
