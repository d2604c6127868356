/*
 * Pins down the basic contract of the geometry classes: their types and class names, the order of
 * constructor arguments, envelopes, and what appending does. Points are added through addPart,
 * addPoint or the append calls, which keep the counts and the coordinate, Z and M arrays in step,
 * and getInfo then reports the envelope. Calls with bad arguments return 0, and the last test
 * checks that they change nothing. An empty range is marked by a minimum of 0 and a maximum of -1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/rect.h"
#include "test_shapes.h"

namespace {

// Checks all four dimensions, since a reader recognises an empty range by its maximum lying below
// its minimum, not by a separate flag.
void expectEmptyEnvelope(const KGeometryInfo& info) {
    EXPECT_EQ(info.m_minx, 0.0);
    EXPECT_EQ(info.m_miny, 0.0);
    EXPECT_EQ(info.m_minz, 0.0);
    EXPECT_EQ(info.m_minm, 0.0);
    EXPECT_EQ(info.m_maxx, -1.0);
    EXPECT_EQ(info.m_maxy, -1.0);
    EXPECT_EQ(info.m_maxz, -1.0);
    EXPECT_EQ(info.m_maxm, -1.0);
}

TEST(GeometryModel, NewGeometriesHaveEmptyEnvelopesAndTheirTypes) {
    struct Case {
        // Held through the base class, so getInfo and getClassName are tested the way code that
        // knows only KGeometry calls them.
        std::unique_ptr<KGeometry> geometry;
        int type;
        std::string className;
    };
    // Filled with push_back because a braced list would have to copy its elements, and a
    // unique_ptr can't be copied.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<KMultiPoint>(), KGT_MultiPoint, "KMultiPoint"});
    cases.push_back({std::make_unique<KMultiPoint>(1, 1), KGT_MultiPoint, "KMultiPoint"});
    cases.push_back({std::make_unique<KPolyline>(), KGT_Polyline, "KPolyline"});
    cases.push_back({std::make_unique<KPolyline>(1, 1), KGT_Polyline, "KPolyline"});
    cases.push_back({std::make_unique<KPolygon>(1, 0), KGT_Polygon, "KPolygon"});
    cases.push_back({std::make_unique<KRect>(), KGT_Rect, "KRect"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const KGeometryInfo info = c.geometry->getInfo();
        EXPECT_EQ(info.m_type, c.type);
        EXPECT_EQ(c.geometry->getClassName(), c.className);
        expectEmptyEnvelope(info);
    }
}

// KPoint takes hasZ before hasM, while KMultiPoint and KPolyline take hasM first. The flags are
// plain numbers, so the compiler doesn't notice a swap; passing unequal values makes it visible
// here.
TEST(GeometryModel, FlagsFollowTheConstructorArgumentOrder) {
    KMultiPoint multi(1, 0);  // (hasM, hasZ)
    EXPECT_EQ(multi.m_hasm, 1);
    EXPECT_EQ(multi.m_hasz, 0);
    KPolyline line(0, 1);  // (hasM, hasZ)
    EXPECT_EQ(line.m_hasm, 0);
    EXPECT_EQ(line.m_hasz, 1);
    KPoint point(1, 2, 1, 0);  // (x, y, hasZ, hasM)
    EXPECT_EQ(point.m_hasz, 1);
    EXPECT_EQ(point.m_hasm, 0);
}

TEST(GeometryModel, PointEnvelopeIsThePoint) {
    KPoint point(3.5, -2.0);
    const KGeometryInfo info = point.getInfo();
    EXPECT_EQ(info.m_type, KGT_Point);
    EXPECT_EQ(info.m_hasz, 0);
    EXPECT_EQ(info.m_hasm, 0);
    EXPECT_EQ(info.m_minx, 3.5);
    EXPECT_EQ(info.m_maxx, 3.5);
    EXPECT_EQ(info.m_miny, -2.0);
    EXPECT_EQ(info.m_maxy, -2.0);
    // Without the Z flag the Z range is empty, even though m_z itself is 0.
    EXPECT_LT(info.m_maxz, info.m_minz);
    EXPECT_EQ(point.m_z, 0.0);
    EXPECT_EQ(point.m_m, 0.0);
}

// Y grows upwards, so top becomes the maximum y and bottom the minimum: top 20 and bottom 5 give 5
// to 20.
TEST(GeometryModel, RectTakesLeftTopRightBottom) {
    KRect rect(10, 20, 30, 5);
    const KGeometryInfo info = rect.getInfo();
    EXPECT_EQ(info.m_minx, 10);
    EXPECT_EQ(info.m_miny, 5);
    EXPECT_EQ(info.m_maxx, 30);
    EXPECT_EQ(info.m_maxy, 20);
    EXPECT_EQ(rect.m_top, 20);
    EXPECT_EQ(rect.m_bottom, 5);

    // Setting new corners has to replace the old envelope, not widen it: the maximum x drops from
    // 30 to 2.
    rect.setRect(-1, 4, 2, -3);
    const KGeometryInfo moved = rect.getInfo();
    EXPECT_EQ(moved.m_minx, -1);
    EXPECT_EQ(moved.m_miny, -3);
    EXPECT_EQ(moved.m_maxx, 2);
    EXPECT_EQ(moved.m_maxy, 4);

    // Copying is by value: moving the copy leaves the original's left at -1, and the copy begins
    // with no holders.
    KRect copy = rect;
    copy.setRect(0, 1, 1, 0);
    EXPECT_EQ(rect.m_left, -1);
    EXPECT_EQ(copy.getClassName(), std::string("KRect"));
    EXPECT_EQ(copy.holderCount(), 0u);
}

TEST(GeometryModel, AppendsWidenTheXYEnvelope) {
    auto line = makePolyline({{{1, 2}, {3, -4}}});
    line->appendPoint(0, -5, 0);
    // Part 1 doesn't exist yet; as the next free index it is opened by this call, and its point
    // must widen the envelope too.
    line->addPoint(1, 7, 9);
    KGeometryInfo info = line->getInfo();
    EXPECT_EQ(info.m_minx, -5);
    EXPECT_EQ(info.m_miny, -4);
    EXPECT_EQ(info.m_maxx, 7);
    EXPECT_EQ(info.m_maxy, 9);
    EXPECT_EQ(line->m_dirty, 0);

    KMultiPoint multi;
    const double xs[] = {4, -1};
    const double ys[] = {0, 6};
    // Mixes single and bulk appends. The x values are then 2, 4 and -1, so both extremes come from
    // the bulk call.
    multi.appendPoint(2, 2);
    multi.appendPoints(2, xs, ys);
    info = multi.getInfo();
    EXPECT_EQ(multi.m_count, 3);
    EXPECT_EQ(info.m_minx, -1);
    EXPECT_EQ(info.m_miny, 0);
    EXPECT_EQ(info.m_maxx, 4);
    EXPECT_EQ(info.m_maxy, 6);
}

// Z and M arrays must stay as long as the coordinate arrays, or a vertex index would not fit them.
// They are filled only if the geometry has the flag, so the multipoint without M keeps an empty M
// array.
TEST(GeometryModel, AppendsStoreZeroZAndM) {
    KPolyline line(1, 1);
    const double x[] = {0, 1};
    const double y[] = {0, 1};
    line.addPart(2, x, y);
    line.appendPoint(0, 2, 2);
    ASSERT_EQ(line.m_partz[0].size(), 3u);
    ASSERT_EQ(line.m_partm[0].size(), 3u);
    EXPECT_EQ(line.m_partz[0][2], 0.0);
    EXPECT_EQ(line.m_partm[0][2], 0.0);

    KMultiPoint multi(0, 1);
    multi.appendPoints(2, x, y);
    EXPECT_EQ(multi.m_z.size(), 2u);
    EXPECT_TRUE(multi.m_m.empty());
}

// An index below m_partnum appends to that part, an index equal to it opens a new part, and a
// larger one returns 0. With two parts, 3 would leave a gap at 2 and is refused.
TEST(GeometryModel, AddPointOpensOnlyTheNextPart) {
    auto line = makePolyline({{{0, 0}, {1, 1}}});
    EXPECT_EQ(line->addPoint(1, 5, 5), 1);
    EXPECT_EQ(line->m_partnum, 2);
    EXPECT_EQ(line->getPartPointCount(1), 1);
    EXPECT_EQ(line->addPoint(3, 6, 6), 0);
    EXPECT_EQ(line->m_partnum, 2);
    EXPECT_EQ(line->addPoint(0, 2, 2), 1);
    EXPECT_EQ(line->getPartPointCount(0), 3);
}

// The index just past the last part and a negative one both answer 0, so callers may ask without
// checking the range first.
TEST(GeometryModel, PartPointCountOutOfRangeIsZero) {
    auto polygon = makePolygon({square(0, 0, 1, 1)});
    EXPECT_EQ(polygon->getPartPointCount(0), 4);
    EXPECT_EQ(polygon->getPartPointCount(-1), 0);
    EXPECT_EQ(polygon->getPartPointCount(1), 0);
}

// Every failing call answers 0 and leaves the geometry as it was.
TEST(GeometryModel, InvalidCallsFailWithoutChange) {
    struct Case {
        const char* name;
        // Receives a polyline with Z and M, a plain polyline and a multipoint. Each row uses the
        // one it needs and ignores the others.
        std::function<int(KPolyline&, KPolyline&, KMultiPoint&)> call;
    };
    const std::vector<Case> cases = {
        {"appendPoint negative part",
         [](auto& z, auto&, auto&) { return z.appendPoint(-1, 9, 9); }},
        {"appendPoint past last part",
         [](auto& z, auto&, auto&) { return z.appendPoint(1, 9, 9); }},
        {"addPoint two past last part", [](auto& z, auto&, auto&) { return z.addPoint(2, 9, 9); }},
        {"addPart negative count",
         [](auto& z, auto&, auto&) { return z.addPart(-1, nullptr, nullptr); }},
        {"addPart missing arrays",
         [](auto& z, auto&, auto&) { return z.addPart(2, nullptr, nullptr); }},
        {"setZ negative part", [](auto& z, auto&, auto&) { return z.setZ(-1, 0, 9); }},
        {"setZ part out of range", [](auto& z, auto&, auto&) { return z.setZ(1, 0, 9); }},
        {"setZ negative vertex", [](auto& z, auto&, auto&) { return z.setZ(0, -1, 9); }},
        {"setZ vertex out of range", [](auto& z, auto&, auto&) { return z.setZ(0, 2, 9); }},
        {"setM vertex out of range", [](auto& z, auto&, auto&) { return z.setM(0, 2, 9); }},
        {"setZ without Z", [](auto&, auto& plain, auto&) { return plain.setZ(0, 0, 9); }},
        {"setM without M", [](auto&, auto& plain, auto&) { return plain.setM(0, 0, 9); }},
        {"multipoint setZ out of range", [](auto&, auto&, auto& m) { return m.setZ(2, 9); }},
        {"multipoint setM negative", [](auto&, auto&, auto& m) { return m.setM(-1, 9); }},
        {"multipoint appendPoints negative",
         [](auto&, auto&, auto& m) { return m.appendPoints(-2, nullptr, nullptr); }},
        {"multipoint appendPoints missing arrays",
         [](auto&, auto&, auto& m) { return m.appendPoints(1, nullptr, nullptr); }},
    };
    const double x[] = {0, 4};
    const double y[] = {1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so a change left behind by one call can't hide or cause a
        // failure in the next.
        KPolyline withZM(1, 1);
        withZM.addPart(2, x, y);
        // Gives the last vertex a Z of 5. The calls try to store 9, so a value that slipped
        // through would show up in the array or as a new maximum.
        withZM.setZ(0, 1, 5);
        KPolyline plain;
        plain.addPart(2, x, y);
        KMultiPoint multi(1, 1);
        multi.appendPoints(2, x, y);

        EXPECT_EQ(c.call(withZM, plain, multi), 0);

        for (KPolyline* line : {&withZM, &plain}) {
            // The part count, the points per part and the x array are checked separately, because
            // a call that failed halfway could leave them disagreeing.
            EXPECT_EQ(line->m_partnum, 1);
            EXPECT_EQ(line->m_partcount, std::vector<int>{2});
            EXPECT_EQ(line->m_partx[0], std::vector<double>(x, x + 2));
        }
        EXPECT_EQ(withZM.m_partz[0], (std::vector<double>{0, 5}));
        EXPECT_EQ(withZM.m_partm[0], (std::vector<double>{0, 0}));
        // A refused setZ must not create a Z array in a polyline that has none.
        EXPECT_TRUE(plain.m_partz.empty());
        // The envelope is checked as well as the arrays, since a value could be merged into it
        // before the index was rejected.
        EXPECT_EQ(withZM.getInfo().m_maxz, 5);
        EXPECT_EQ(multi.m_count, 2);
        EXPECT_EQ(multi.m_z, (std::vector<double>{0, 0}));
        EXPECT_EQ(multi.m_x.size(), 2u);
    }
}

}  // namespace
