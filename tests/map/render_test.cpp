// Simple and unique-value renders: which paint a value selects, and who owns
// the paints that setters hand back.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kcp/kdata.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "map_test_support.h"
#include "symbols/kcp_paint.h"
#include "symbols/kcp_pen.h"

namespace {

// A paint told apart by its pen width.
std::unique_ptr<kcp_paint> paintOfWidth(int width) {
    // The pen is used straight away, so a default kcp_paint must already own one. Each test gives
    // its paints different widths, so a width alone tells which paint, or which copy of it, a
    // render is using.
    auto paint = std::make_unique<kcp_paint>();
    paint->m_pen->m_width = width;
    return paint;
}

// A missing paint reads as -1, a width no paint here is given, so a null result fails the
// comparison instead of crashing the test.
int widthOf(const kcp_paint* paint) {
    return paint ? paint->m_pen->m_width : -1;
}

// Follows one paint through setPaint. The argument is copied, the paint used until then goes back
// to the caller, and a null argument changes nothing.
TEST(SimpleRender, StoresACopyAndHandsTheOldPaintBack) {
    KRef<KFeatureRenderSimple> render(new KFeatureRenderSimple);
    EXPECT_EQ(render->getType(), KFRT_Simple);
    EXPECT_STREQ(render->getClassName(), "KFeatureRenderSimple");
    // A new render has a default paint of width 1. Its address is kept so that the paint handed
    // back can be recognised as this very object.
    const kcp_paint* original = render->getPaint();
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(widthOf(original), 1);

    // The unique_ptr deletes this paint when the test ends, so the render must not keep the
    // pointer itself.
    auto wide = paintOfWidth(5);
    KRef<kcp_paint> previous(render->setPaint(wide.get()));
    EXPECT_EQ(previous.get(), original);
    EXPECT_NE(render->getPaint(), wide.get()) << "the render keeps its own copy";
    EXPECT_EQ(widthOf(render->getPaint()), 5);

    // Null is refused rather than taken as a request to clear the paint, so there is no old paint
    // to return and width 5 stays.
    EXPECT_EQ(render->setPaint(nullptr), nullptr);
    EXPECT_EQ(widthOf(render->getPaint()), 5);
}

TEST(SimpleRender, AReturnedPaintHeldElsewhereSurvives) {
    KRef<KFeatureRenderSimple> render(new KFeatureRenderSimple);
    // A second holder beside the render, taken before the default paint is replaced.
    KRef<kcp_paint> sharedElsewhere(render->getPaint());
    auto wide = paintOfWidth(5);
    { KRef<kcp_paint> previous(render->setPaint(wide.get())); }
    // The inner scope has ended, so the hold taken on the returned paint is gone. Reading width 1
    // shows that this is still the default paint and not the new one of width 5.
    EXPECT_EQ(widthOf(sharedElsewhere.get()), 1) << "still alive: another holder remains";
}

// Entries: string "road" (2), string "rail" (3), integer 5 (4), double 2.5 (5).
class UniqueRenderTest : public testing::Test {
protected:
    // The order fixes the indexes the tests rely on: "road" is 0, "rail" 1, the integer 2 and the
    // double 3. An entry's width is its index plus 2.
    void SetUp() override {
        add(KDataString("road"), 2);
        add(KDataString("rail"), 3);
        add(KDataInt(5), 4);
        add(KDataDouble(2.5), 5);
    }
    // Expects a null return because a value not yet present displaces no paint. A value that
    // matched an earlier entry would return that entry's paint and fail here. The paint dies on
    // return and the value soon after, so the render has to copy both.
    void add(const KData& value, int width) {
        auto paint = paintOfWidth(width);
        EXPECT_EQ(render->setValuePaint(paint.get(), &value), nullptr);
    }

    KRef<KFeatureRenderUnique> render{new KFeatureRenderUnique("TYPE")};
};

// A lookup must match in type as well as in content: the integer 5 finds entry 2, while the double
// 5.0 finds nothing.
TEST_F(UniqueRenderTest, FindsValuesOfTheSameTypeOnly) {
    struct {
        const char* name;
        std::unique_ptr<KData> value;
        int index;
    } cases[] = {
        {"exact text", std::make_unique<KDataString>("rail"), 1},
        {"text differing in case", std::make_unique<KDataString>("Road"), -1},
        {"integer", std::make_unique<KDataInt>(5), 2},
        {"integer against a double entry", std::make_unique<KDataInt>(2), -1},
        {"double 5.0 against the integer 5", std::make_unique<KDataDouble>(5.0), -1},
        {"double within 1e-13", std::make_unique<KDataDouble>(2.5 + 1e-14), 3},
        {"double a thousandth off", std::make_unique<KDataDouble>(2.501), -1},
        {"absent text", std::make_unique<KDataString>(nullptr), -1},
    };
    // Both lookups must agree. On a hit they lead to the same paint, and on a miss getValuePaint
    // must answer what getPaintAt gives for -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render->findValue(c.value.get()), c.index);
        EXPECT_EQ(render->getValuePaint(c.value.get()), render->getPaintAt(c.index));
    }
    EXPECT_EQ(render->findValue(nullptr), -1);
    EXPECT_EQ(render->getValuePaint(nullptr), nullptr);
}

// Setting a value that is already present swaps the paint in its entry and returns the old one, so
// the count stays at 4.
TEST_F(UniqueRenderTest, SettingAKnownValueReplacesItsPaint) {
    // A separate object with the same text, so the entry has to be found by content and not by
    // address.
    const KDataString road("road");
    kcp_paint* first = render->getPaintAt(0);
    auto wide = paintOfWidth(9);
    KRef<kcp_paint> previous(render->setValuePaint(wide.get(), &road));
    EXPECT_EQ(previous.get(), first);
    EXPECT_EQ(render->getEntryCount(), 4u);
    EXPECT_EQ(widthOf(render->getValuePaint(&road)), 9);
    EXPECT_NE(render->getValuePaint(&road), wide.get());

    // If either the paint or the value is null, the call returns null and neither adds nor removes
    // an entry.
    EXPECT_EQ(render->setValuePaint(nullptr, &road), nullptr);
    EXPECT_EQ(render->setValuePaint(wide.get(), nullptr), nullptr);
    EXPECT_EQ(render->getEntryCount(), 4u);
}

TEST_F(UniqueRenderTest, KeepsCopiesOfTheValues) {
    KDataString value("track");
    auto paint = paintOfWidth(7);
    render->setValuePaint(paint.get(), &value);
    // The new entry is appended at index 4. It must not point at the local value, which is
    // destroyed before the fixture and its render.
    EXPECT_NE(render->getValueAt(4), &value);
    EXPECT_EQ(render->findValue(&value), 4);
}

// Adopting keeps the very paint and value given, held by the render, and
// a value already present keeps its place and its own value object.
TEST_F(UniqueRenderTest, AdoptsThePaintAndValueThemselves) {
    // release() gives up the unique_ptr's ownership, so the paint is not deleted twice once
    // holders manage it.
    KRef<kcp_paint> paint(paintOfWidth(7).release());
    KRef<KData> value(new KDataString("track"));
    EXPECT_EQ(render->adoptValuePaint(paint, value), nullptr);
    ASSERT_EQ(render->getEntryCount(), 5u);
    EXPECT_EQ(render->getPaintAt(4), paint.get());
    EXPECT_EQ(render->getValueAt(4), value.get());
    // After both resets the render's own holds alone keep the paint and value alive for the reads
    // below.
    paint.reset();
    value.reset();
    EXPECT_EQ(widthOf(render->getPaintAt(4)), 7) << "the render holds what it adopted";
    const KDataString track("track");
    EXPECT_EQ(render->findValue(&track), 4);

    KRef<kcp_paint> wide(paintOfWidth(9).release());
    KRef<KData> road(new KDataString("road"));
    // "road" is already entry 0, so its paint of width 2 comes back and the count stays at 5.
    KRef<kcp_paint> previous(render->adoptValuePaint(wide, road));
    EXPECT_EQ(widthOf(previous.get()), 2);
    EXPECT_EQ(render->getPaintAt(0), wide.get());
    EXPECT_NE(render->getValueAt(0), road.get());
    EXPECT_EQ(render->getEntryCount(), 5u);

    // An empty reference for either part rejects the whole call, just as null does for
    // setValuePaint.
    EXPECT_EQ(render->adoptValuePaint(KRef<kcp_paint>(), road), nullptr);
    EXPECT_EQ(render->adoptValuePaint(wide, KRef<KData>()), nullptr);
    EXPECT_EQ(render->getEntryCount(), 5u);
}

TEST_F(UniqueRenderTest, SetPaintAtRejectsBadIndexes) {
    auto wide = paintOfWidth(9);
    // The four entries have indexes 0 to 3, so 4 is the first one past the end. Unlike
    // setValuePaint, this call never appends.
    EXPECT_EQ(render->setPaintAt(wide.get(), 4), nullptr);
    EXPECT_EQ(render->setPaintAt(wide.get(), -1), nullptr);
    EXPECT_EQ(render->setPaintAt(nullptr, 1), nullptr);
    EXPECT_EQ(widthOf(render->getPaintAt(1)), 3);

    // The same call with a valid index returns the old paint of width 3 and puts width 9 in its
    // place.
    KRef<kcp_paint> previous(render->setPaintAt(wide.get(), 1));
    EXPECT_EQ(widthOf(previous.get()), 3);
    EXPECT_EQ(widthOf(render->getPaintAt(1)), 9);
}

TEST_F(UniqueRenderTest, RemoveAtMovesLaterEntriesUp) {
    // An index outside 0 to 3 is ignored, so the count does not change.
    render->removeAt(4);
    render->removeAt(-1);
    EXPECT_EQ(render->getEntryCount(), 4u);

    render->removeAt(0);
    EXPECT_EQ(render->getEntryCount(), 3u);
    // The casts rely on the order after the removal: "rail" is now 0, the integer 1 and the double
    // 2.
    EXPECT_STREQ(static_cast<KDataString*>(render->getValueAt(0))->getValue(), "rail");
    EXPECT_EQ(widthOf(render->getPaintAt(0)), 3);
    EXPECT_EQ(static_cast<KDataInt*>(render->getValueAt(1))->getValue(), 5);
    EXPECT_EQ(widthOf(render->getPaintAt(1)), 4);
    // Index 3 was valid before the removal and is now past the end, where both getters answer
    // null.
    EXPECT_EQ(render->getPaintAt(3), nullptr);
    EXPECT_EQ(render->getValueAt(3), nullptr);
    // Lookups follow the entries to their new places.
    const KDataString rail("rail"), road("road");
    const KDataInt five(5);
    const KDataDouble half(2.5);
    // Each remaining entry moved down by one, "rail" from 1 to 0 for example. A lookup still using
    // the old positions would answer one too high.
    EXPECT_EQ(render->findValue(&rail), 0);
    EXPECT_EQ(render->findValue(&five), 1);
    EXPECT_EQ(render->findValue(&half), 2);
    EXPECT_EQ(render->findValue(&road), -1);
}

// Doubles 1.5e-13 apart are two entries; a value within 1e-13 of both
// selects the first of them in entry order, whichever is nearer.
TEST_F(UniqueRenderTest, AValueEqualToSeveralEntriesSelectsTheFirst) {
    add(KDataDouble(10.0 + 1.5e-13), 6);
    add(KDataDouble(10.0), 7);
    EXPECT_EQ(render->getEntryCount(), 6u);
    // The new entries are 4 and 5. Offset 0.8e-13 lies 0.7e-13 from entry 4 and 0.8e-13 from entry
    // 5; offset 0.6e-13 lies 0.9e-13 and 0.6e-13 away, so it is nearer to entry 5. Both must still
    // select 4.
    for (const double offset : {0.8e-13, 0.6e-13}) {
        const KDataDouble between(10.0 + offset);
        EXPECT_EQ(render->findValue(&between), 4);
    }
    // This value is 2e-13 from entry 4 and 0.5e-13 from entry 5, so the second alone is within
    // reach.
    const KDataDouble nearSecond(10.0 - 0.5e-13);
    EXPECT_EQ(render->findValue(&nearSecond), 5);
    // A NaN equals nothing: every one is a new entry.
    add(KDataDouble(std::nan("")), 9);
    // The second NaN does not match the first, so add still gets null back and the count goes from
    // 6 to 8.
    add(KDataDouble(std::nan("")), 9);
    EXPECT_EQ(render->getEntryCount(), 8u);
    const KDataDouble notANumber(std::nan(""));
    EXPECT_EQ(render->findValue(&notANumber), -1);
}

TEST_F(UniqueRenderTest, HasItsOwnDefaultPaintAndName) {
    EXPECT_EQ(render->getType(), KFRT_Unique);
    EXPECT_STREQ(render->getClassName(), "KFeatureRenderUnique");
    EXPECT_STREQ(render->getFieldName(), "TYPE");
    // This paint belongs to no entry: its width is 1, while the entries have 2 to 5.
    EXPECT_EQ(widthOf(render->getPaint()), 1);
    // A null field name is accepted and stays null.
    KRef<KFeatureRenderUnique> unnamed(new KFeatureRenderUnique(nullptr));
    EXPECT_EQ(unnamed->getFieldName(), nullptr);
}

// The layer hands over its old render as the renders hand over their old paints, and it refuses
// null in the same way.
TEST(FeatureLayerRender, SetRenderHandsThePreviousRenderBack) {
    TestSource source({"set"});
    KRef<TestFeatureLayer> layer(new TestFeatureLayer(source.set("set"), nullptr));
    KFeatureRender* simple = layer->getRender();
    auto* unique = new KFeatureRenderUnique("TYPE");
    KRef<KFeatureRender> previous(layer->setRender(unique));
    EXPECT_EQ(previous.get(), simple);
    EXPECT_EQ(layer->getRender(), unique);

    EXPECT_EQ(layer->setRender(nullptr), nullptr);
    EXPECT_EQ(layer->getRender(), unique) << "a layer always has a render";

    // Setting the render already in use hands that same render back, so the caller and the layer
    // both have a claim on it.
    KRef<KFeatureRender> same(layer->setRender(unique));
    EXPECT_EQ(same.get(), unique);
    // Dropping the caller's hold must not destroy the render, because the layer still uses it on
    // the next line.
    same.reset();
    EXPECT_EQ(layer->getRender()->getType(), KFRT_Unique) << "still held by the layer";
}

}  // namespace
