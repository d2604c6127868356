#include <gtest/gtest.h>

#include "geometry/line_equation.h"

namespace {

TEST(LineEquation, CoefficientsKeepANonNegative) {
    const KLineEquation rising = lineThrough(1, 2, 4, 8);
    EXPECT_EQ(rising.m_a, 6);
    EXPECT_EQ(rising.m_b, -3);
    EXPECT_EQ(rising.m_c, 0);

    // y2 < y1 would give A = -6: all three are negated.
    const KLineEquation falling = lineThrough(4, 8, 1, 2);
    EXPECT_EQ(falling.m_a, 6);
    EXPECT_EQ(falling.m_b, -3);
    EXPECT_EQ(falling.m_c, 0);

    const KLineEquation line = lineThrough(0, 3, 2, -1);
    EXPECT_EQ(line.m_a, 4);
    EXPECT_EQ(line.m_b, 2);
    EXPECT_EQ(line.m_c, -6);
}

TEST(LineEquation, Intersection) {
    double x = 0;
    double y = 0;
    ASSERT_TRUE(intersectLines(lineThrough(0, 0, 4, 4), lineThrough(0, 4, 4, 0), &x, &y));
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 2);

    ASSERT_TRUE(intersectLines(lineThrough(-3, 1, 5, 1), lineThrough(7, -2, 7, 9), &x, &y));
    EXPECT_DOUBLE_EQ(x, 7);
    EXPECT_DOUBLE_EQ(y, 1);
}

TEST(LineEquation, ParallelLinesDoNotMeet) {
    double x = 99;
    double y = 99;
    EXPECT_FALSE(intersectLines(lineThrough(0, 0, 4, 4), lineThrough(0, 1, 4, 5), &x, &y));
    EXPECT_FALSE(intersectLines(lineThrough(0, 0, 4, 4), lineThrough(8, 8, 2, 2), &x, &y));
    // Lines whose directions differ by less than 1e-10 radians are taken as
    // parallel, however long or short the segments that give them.
    EXPECT_FALSE(intersectLines(lineThrough(0, 0, 1, 0), lineThrough(0, 1, 1e10, 1.5), &x, &y));
    EXPECT_FALSE(intersectLines(lineThrough(0, 0, 1e-7, 0), lineThrough(0, 1, 1, 1 + 1e-11), &x, &y));
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 99);
}

// The test is scale-free: a determinant of 1e-11 from short perpendicular
// segments is a crossing, not parallel lines.
TEST(LineEquation, ShortSegmentsStillMeet) {
    double x = 99;
    double y = 99;
    ASSERT_TRUE(intersectLines(KLineEquation{1e-11, 0, 0}, KLineEquation{0, 1, 0}, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(
        intersectLines(lineThrough(3, 2 - 5e-8, 3, 2 + 5e-8), lineThrough(0, 2, 10, 2), &x, &y));
    // The line form loses digits on a segment this short.
    EXPECT_NEAR(x, 3, 1e-7);
    EXPECT_NEAR(y, 2, 1e-7);
}

}  // namespace
