/*
 * Checks that the envelope of a polyline or multipoint stays right while Z and M values change. A
 * new value that widens the range can be merged at once, but moving an extreme inwards sets
 * m_dirty, and the next getInfo rescans the values and clears the flag. The tests look at the flag
 * between setZ and getInfo, since getInfo resets it, and a random run compares the result with
 * minima and maxima taken from the stored arrays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "geometry/multi_point.h"
#include "geometry/polyline.h"

namespace {

// A polyline with one part of three vertices whose Z are {1, 5, 9} and M
// {10, 20, 30}, its envelope up to date.
std::unique_ptr<KPolyline> lineWithZM() {
    auto line = std::make_unique<KPolyline>(1, 1);
    const double x[] = {0, 1, 2};
    line->addPart(3, x, x);
    for (int i = 0; i < 3; ++i) {
        line->setZ(0, i, 1 + 4 * i);
        line->setM(0, i, 10 * (i + 1));
    }
    // Clears the dirty flag left by the calls above, so a test sees only the effect of its own
    // change.
    line->getInfo();
    return line;
}

TEST(EnvelopeUpdate, ZAndMEnvelopesFollowTheValues) {
    const KGeometryInfo info = lineWithZM()->getInfo();
    EXPECT_EQ(info.m_minz, 1);
    EXPECT_EQ(info.m_maxz, 9);
    EXPECT_EQ(info.m_minm, 10);
    EXPECT_EQ(info.m_maxm, 30);
}

// Z goes from {1, 5, 9} to {7, 5, 9}. The new minimum 5 belongs to a vertex that was not touched,
// so it can be found only by looking through the values again.
TEST(EnvelopeUpdate, RaisingTheMinimumIsSeenByTheNextGetInfo) {
    auto line = lineWithZM();
    ASSERT_EQ(line->setZ(0, 0, 7), 1);
    EXPECT_EQ(line->m_dirty, 1);
    const KGeometryInfo info = line->getInfo();
    EXPECT_EQ(info.m_minz, 5);
    EXPECT_EQ(info.m_maxz, 9);
    EXPECT_EQ(line->m_dirty, 0);
}

// For example, storing 4 over the maximum 9 leaves {1, 5, 4}: the flag is set and getInfo finds 5.
// Storing 12 over the inner 5 just raises the maximum, so no rescan is needed.
TEST(EnvelopeUpdate, OnlyAShrinkingExtremeMarksTheEnvelopeDirty) {
    struct Case {
        int vertex;
        double value;
        int dirty;
        double minz;
        double maxz;
    };
    const Case cases[] = {
        {1, 3, 0, 1, 9},    // inner value stays inside
        {1, 12, 0, 1, 12},  // inner value widens the maximum
        {0, -2, 0, -2, 9},  // minimum falls further
        {2, 11, 0, 1, 11},  // maximum rises further
        {2, 4, 1, 1, 5},    // maximum may have shrunk
        {0, 1, 0, 1, 9},    // same value: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A new line for each row, because setZ and getInfo change the state the next row would
        // start from.
        auto line = lineWithZM();
        ASSERT_EQ(line->setZ(0, c.vertex, c.value), 1);
        EXPECT_EQ(line->m_dirty, c.dirty);
        const KGeometryInfo info = line->getInfo();
        EXPECT_EQ(info.m_minz, c.minz);
        EXPECT_EQ(info.m_maxz, c.maxz);
    }
}

TEST(EnvelopeUpdate, ZerosStoredByAppendsBelongToTheEnvelope) {
    KPolyline line(0, 1);
    const double x[] = {0, 1, 2};
    line.addPart(3, x, x);
    // Overwrites the zeros stored by addPart one by one. Once the last is gone, the maximum has to
    // drop from 0 to -10.
    for (int i = 0; i < 3; ++i) line.setZ(0, i, -10);
    KGeometryInfo info = line.getInfo();
    EXPECT_EQ(info.m_minz, -10);
    EXPECT_EQ(info.m_maxz, -10);

    // The appended vertex brings a Z of 0, which becomes the maximum again.
    line.appendPoint(0, 3, 3);
    info = line.getInfo();
    EXPECT_EQ(info.m_minz, -10);
    EXPECT_EQ(info.m_maxz, 0);
}

// With one vertex the stored zero is minimum and maximum at once. Changing it to -5 lowers the
// minimum but also takes away the old maximum, so merely widening the range would wrongly leave 0
// to -5 as it is, with the maximum at 0.
TEST(EnvelopeUpdate, MovingTheOnlyValueMovesBothExtremes) {
    KMultiPoint multi(1, 1);
    multi.appendPoint(4, 4);
    ASSERT_EQ(multi.setZ(0, -5), 1);
    ASSERT_EQ(multi.setM(0, 8), 1);
    const KGeometryInfo info = multi.getInfo();
    EXPECT_EQ(info.m_minz, -5);
    EXPECT_EQ(info.m_maxz, -5);
    EXPECT_EQ(info.m_minm, 8);
    EXPECT_EQ(info.m_maxm, 8);
}

TEST(EnvelopeUpdate, MultiPointFromArraysComputesItsEnvelopeLazily) {
    const double x[] = {3, -2, 7};
    const double y[] = {1, 4, -6};
    // The last two arguments are hasM and hasZ, in that order, so this multipoint has Z but no M.
    KMultiPoint multi(x, y, 3, 0, 1);
    EXPECT_EQ(multi.m_hasz, 1);
    EXPECT_EQ(multi.m_hasm, 0);
    EXPECT_EQ(multi.m_dirty, 1);
    EXPECT_EQ(multi.setZ(2, 12), 1);
    // Without M there is nothing to store into: the call returns 0, and the M range stays empty
    // with its maximum below its minimum.
    EXPECT_EQ(multi.setM(2, 12), 0);
    const KGeometryInfo info = multi.getInfo();
    EXPECT_EQ(info.m_minx, -2);
    EXPECT_EQ(info.m_maxx, 7);
    EXPECT_EQ(info.m_miny, -6);
    EXPECT_EQ(info.m_maxy, 4);
    EXPECT_EQ(info.m_minz, 0);
    EXPECT_EQ(info.m_maxz, 12);
    EXPECT_LT(info.m_maxm, info.m_minm);
}

// Incremental updates must always agree with a full recomputation.
TEST(EnvelopeUpdate, RandomUpdatesMatchTheTrueEnvelope) {
    // The fixed seed makes a failing step repeatable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> vertex(0, 5);
    // So few distinct values make ties frequent, including several vertices sharing the minimum or
    // maximum when one of them changes.
    std::uniform_int_distribution<int> value(-4, 4);
    KPolyline line(1, 1);
    const double x[] = {0, 1, 2};
    line.addPart(3, x, x);
    line.addPart(3, x, x);
    for (int step = 0; step < 500; ++step) {
        const int v = vertex(random);
        // Maps 0 to 5 onto the first three vertices of two parts: 4 gives part 1, vertex 1.
        // Vertices appended later are not picked and keep Z and M 0.
        line.setZ(v / 3, v % 3, value(random));
        line.setM(v / 3, v % 3, value(random));
        // Among multiples of three, step % 2 alternates, so both parts grow: step 0 extends part
        // 0, step 3 part 1.
        if (step % 3 == 0) line.appendPoint(step % 2, 1, 1);

        std::vector<double> zs, ms;
        for (int part = 0; part < 2; ++part) {
            zs.insert(zs.end(), line.m_partz[part].begin(), line.m_partz[part].end());
            ms.insert(ms.end(), line.m_partm[part].begin(), line.m_partm[part].end());
        }
        const KGeometryInfo info = line.getInfo();
        // ASSERT stops at the first step that disagrees, as later ones would only repeat the
        // error.
        ASSERT_EQ(info.m_minz, *std::min_element(zs.begin(), zs.end())) << "step " << step;
        ASSERT_EQ(info.m_maxz, *std::max_element(zs.begin(), zs.end())) << "step " << step;
        ASSERT_EQ(info.m_minm, *std::min_element(ms.begin(), ms.end())) << "step " << step;
        ASSERT_EQ(info.m_maxm, *std::max_element(ms.begin(), ms.end())) << "step " << step;
    }
}

}  // namespace
