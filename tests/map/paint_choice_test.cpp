// Choosing each feature's paint from the layer's render, and its label text.

#include "map/paint_choice.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/feature_data_set.h"
#include "data/memory/memory_data_source.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/label_text.h"
#include "map/unique_render.h"
#include "symbols/kcp_paint.h"
#include "symbols/kcp_pen.h"

namespace {

void addText(KParameters& parameters, const char* name, const char* text) {
    KDataString value(text);
    parameters.addParameter(&value, name);
}

// A memory set "roads" with the fields NAME (string) and LANES (integer).
class PaintChoiceTest : public testing::Test {
protected:
    // The set is described by parameters: NAME is the name of the set itself, and the numbered
    // FIELDNAME and FIELDTYPE pairs define its fields. These numbers start at 1, but field indices
    // start at 0, so the field NAME has index 0.
    void SetUp() override {
        KRef<KParameters> parameters(new KParameters);
        addText(*parameters, "NAME", "roads");
        addText(*parameters, "FIELDNAME1", "NAME");
        addText(*parameters, "FIELDTYPE1", "STRING");
        addText(*parameters, "FIELDNAME2", "LANES");
        addText(*parameters, "FIELDTYPE2", "INT");
        ASSERT_EQ(source->createDataSet(parameters.get()), 1);
        roads = dynamic_cast<KFeatureDataSet*>(source->openDataSet("roads"));
        ASSERT_NE(roads, nullptr);

        // The one entry of the unique render, for the value "road". The tests reach it as
        // getPaintAt(0), while getPaint() is the default for everything else.
        kcp_paint paint;
        paint.m_pen->m_width = 7;
        KDataString road("road");
        render->setValuePaint(&paint, &road);
    }

    KRef<KMemoryDataSource> source{new KMemoryDataSource(new KParameters)};
    // Borrowed from the source, which must stay alive as long as this pointer is used.
    KFeatureDataSet* roads = nullptr;
    KRef<KFeatureRenderUnique> render{new KFeatureRenderUnique("NAME")};
};

// Paints are compared by address, so the choice must hand out the render's own paint objects. The
// value is matched with its case: "Road" has no entry and falls back to the default.
TEST_F(PaintChoiceTest, UniqueRenderSelectsByTheFieldValue) {
    const KPaintChoice choice(render.get(), roads);
    EXPECT_EQ(choice.getFieldIndex(), 0);
    const KDataString road("road");
    const KDataString otherCase("Road");
    EXPECT_EQ(choice.paintFor(&road), render->getPaintAt(0));
    EXPECT_EQ(choice.paintFor(&otherCase), render->getPaint()) << "no entry: the default";
    EXPECT_EQ(choice.paintFor(nullptr), render->getPaint()) << "no value: the default";
}

// The set has no field KIND, so the index is -1. The default is then given even for "road", for
// which this render does have an entry: without a field no value is looked up.
TEST_F(PaintChoiceTest, AFieldTheSetLacksGivesEveryFeatureTheDefault) {
    KRef<KFeatureRenderUnique> missing(new KFeatureRenderUnique("KIND"));
    kcp_paint paint;
    const KDataString road("road");
    missing->setValuePaint(&paint, &road);
    const KPaintChoice choice(missing.get(), roads);
    EXPECT_EQ(choice.getFieldIndex(), -1);
    EXPECT_EQ(choice.paintFor(&road), missing->getPaint());

    // No data set means no field to find, with the same result as a missing field.
    const KPaintChoice withoutSet(render.get(), nullptr);
    EXPECT_EQ(withoutSet.paintFor(&road), render->getPaint());
}

// Features known by their stored bytes: a value is made once per distinct
// form, and the paint is the one the value would choose.
TEST_F(PaintChoiceTest, StoredFormsMakeOneValueEach) {
    // Not const here, unlike in the other tests, because paintForStored remembers the forms it has
    // met.
    KPaintChoice choice(render.get(), roads);
    int made = 0;
    // Returns a maker for the given text and counts its calls. paintForStored should call the
    // maker just for bytes it has not met before, so the counter shows when a remembered paint was
    // used.
    const auto makeText = [&made](const char* text) {
        return [&made, text]() -> KData* {
            ++made;
            return new KDataString(text);
        };
    };
    // The first "road  " and "path  " make one value each, and their repeats leave the count at 2.
    // "road" without the spaces is a different stored form, so it raises the count to 3 although
    // its paint is the same.
    const struct {
        const char* stored;
        const char* value;
        kcp_paint* expected;
        int madeAfter;
    } features[] = {
        {"road  ", "road", render->getPaintAt(0), 1},
        {"path  ", "path", render->getPaint(), 2},
        {"road  ", "road", render->getPaintAt(0), 2},
        {"path  ", "path", render->getPaint(), 2},
        // Other bytes for the same value: made once more, same paint.
        {"road", "road", render->getPaintAt(0), 3},
    };
    for (const auto& f : features) {
        EXPECT_EQ(choice.paintForStored(f.stored, makeText(f.value)), f.expected) << f.stored;
        EXPECT_EQ(made, f.madeAfter) << f.stored;
    }
    // A form whose value is none gets the default, and is remembered too.
    const auto none = [&made]() -> KData* {
        ++made;
        return nullptr;
    };
    EXPECT_EQ(choice.paintForStored("    ", none), render->getPaint());
    EXPECT_EQ(choice.paintForStored("    ", none), render->getPaint());
    // Two calls with the blank form add one to the 3 from the loop. A null value must be kept
    // apart from a form not met yet, or the second call would make it again.
    EXPECT_EQ(made, 4);
}

// A simple render does not depend on a field, hence index -1 and the same paint with or without a
// value. Without any render there is no paint to give, and the result is null.
TEST_F(PaintChoiceTest, SimpleRenderGivesItsOnePaint) {
    KRef<KFeatureRenderSimple> simple(new KFeatureRenderSimple);
    const KPaintChoice choice(simple.get(), roads);
    EXPECT_EQ(choice.getFieldIndex(), -1);
    const KDataString road("road");
    EXPECT_EQ(choice.paintFor(&road), simple->getPaint());
    EXPECT_EQ(choice.paintFor(nullptr), simple->getPaint());

    const KPaintChoice none(nullptr, roads);
    EXPECT_EQ(none.paintFor(&road), nullptr);
}

// Doubles get six decimals and are written out in full, without an exponent: 1e20 becomes 21
// digits before the point. Text is passed on unchanged, with its trailing space. Empty text is
// still a text, while a null string or a missing value gives no text at all.
TEST(LabelText, FormatsEachTypeItsOwnWay) {
    struct {
        const char* name;
        std::unique_ptr<KData> value;
        std::optional<std::string> text;
    } cases[] = {
        {"integer", std::make_unique<KDataInt>(-42), "-42"},
        {"double", std::make_unique<KDataDouble>(2.5), "2.500000"},
        {"huge double", std::make_unique<KDataDouble>(1e20), "100000000000000000000.000000"},
        {"text", std::make_unique<KDataString>("Main St "), "Main St "},
        {"empty text", std::make_unique<KDataString>(""), ""},
        {"absent text", std::make_unique<KDataString>(nullptr), std::nullopt},
        {"no value", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KLabelText(c.value.get()), c.text);
    }
}

}  // namespace
