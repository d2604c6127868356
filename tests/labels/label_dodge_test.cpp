// Dodging: a label whose boxes touch a label already drawn is left out;
// turned labels are compared as turned boxes.

#include <gtest/gtest.h>

#include <cmath>

#include "label_test_support.h"
#include "map/paint_env.h"

namespace {

constexpr const char* kText = "Harbour";

class DodgeTest : public testing::Test {
protected:
    int check(int x, int y, int angle = 0, const char* text = kText) {
        KLabelRecord record;
        record.add(x, y, angle, text);
        return env->checkLabel(record, paint.get());
    }

    KRef<KPaintEnv> env{new KPaintEnv()};
    KRef<kcp_paint> paint = makeLabelPaint();
    KPixelSize size = textSize(*paint, kText);
};

TEST_F(DodgeTest, TheFirstLabelIsAcceptedWithTheBoxItsTextCovers) {
    EXPECT_EQ(check(30, 40), 1);
    ASSERT_EQ(env->m_labelcount, 1);
    const kcp_rect& box = env->m_labelboxes[0];
    EXPECT_EQ(box.m_left, 30);
    EXPECT_EQ(box.m_top, 40);
    EXPECT_EQ(box.m_right, 30 + size.width);
    EXPECT_EQ(box.m_bottom, 40 + size.height);
    EXPECT_EQ(env->m_labelangles[0], 0);
}

TEST_F(DodgeTest, OverlappingAndTouchingLabelsAreRejected) {
    ASSERT_EQ(check(100, 100), 1);
    EXPECT_EQ(check(110, 105), 0);                // overlaps
    EXPECT_EQ(check(100 + size.width, 100), 0);   // touches the right edge
    EXPECT_EQ(check(100, 100 - size.height), 0);  // touches the top edge
    EXPECT_EQ(env->m_labelcount, 1);
    EXPECT_EQ(check(101 + size.width, 100), 1);  // one pixel apart
    EXPECT_EQ(check(100, 101 + size.height), 1);
    EXPECT_EQ(env->m_labelcount, 3);
}

TEST_F(DodgeTest, PiecesOfOneRecordDoNotCollideWithEachOther) {
    KLabelRecord record;
    record.add(0, 0, 0, "A");
    record.add(2, 0, 0, "B");
    record.add(4, 0, 0, "C");
    EXPECT_EQ(env->checkLabel(record, paint.get()), 1);
    EXPECT_EQ(env->m_labelcount, 3);
    // A record with one colliding piece is rejected whole.
    KLabelRecord second;
    second.add(500, 500, 0, "D");
    second.add(3, 3, 0, "E");
    EXPECT_EQ(env->checkLabel(second, paint.get()), 0);
    EXPECT_EQ(env->m_labelcount, 3);
}

// A label turned by 30 degrees swings up into the upright label above it,
// although their unturned boxes are apart.
TEST_F(DodgeTest, ATurnedLabelIsTestedWithItsTurnedBox) {
    ASSERT_EQ(check(0, 0), 1);
    const int below = size.height + 5;
    EXPECT_EQ(check(0, below, 30), 0);
    // Upright at the same place it would have fitted.
    EXPECT_EQ(check(0, below, 0), 1);
}

TEST_F(DodgeTest, TurnedLabelsApartAreBothAccepted) {
    ASSERT_EQ(check(0, 300, 45), 1);
    EXPECT_EQ(check(size.width + 50, 300, 45), 1);
    EXPECT_EQ(env->m_labelangles[1], 45);
}

TEST_F(DodgeTest, RotatedBoxCornersTurnCounterClockwiseAboutTheTopLeft) {
    const kcp_rect box(10, 20, 50, 30);  // 40 wide, 10 high
    const auto upright = KPaintEnv::getRotatedBox(0, box);
    const double expectedUpright[4][2] = {{10, 20}, {10, 30}, {50, 30}, {50, 20}};
    const auto quarter = KPaintEnv::getRotatedBox(90, box);
    // Turned up: the text runs from (10, 20) to (10, -20) on the screen.
    const double expectedQuarter[4][2] = {{10, 20}, {20, 20}, {20, -20}, {10, -20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(upright[i].x, expectedUpright[i][0], 1e-6) << i;
        EXPECT_NEAR(upright[i].y, expectedUpright[i][1], 1e-6) << i;
        EXPECT_NEAR(quarter[i].x, expectedQuarter[i][0], 1e-6) << i;
        EXPECT_NEAR(quarter[i].y, expectedQuarter[i][1], 1e-6) << i;
    }
}

TEST_F(DodgeTest, ThePlacedBoxArraysOnlyGrow) {
    for (int i = 0; i < 20; ++i) ASSERT_EQ(check(0, i * (size.height + 1)), 1);
    const std::size_t capacity = env->m_labelboxes.size();
    EXPECT_GE(capacity, 20u);
    env->m_labelcount = 0;
    ASSERT_EQ(check(0, 0), 1);
    EXPECT_EQ(env->m_labelboxes.size(), capacity);
}

}  // namespace
