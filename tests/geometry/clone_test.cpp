/*
 * Clones a polygon, a polyline, a multipoint, a point and a rectangle and checks that the copy has
 * equal contents and its own storage. The raw pointer returned by clone goes straight into a
 * unique_ptr, since the caller owns the copy. Independence is tested by changing one of the two
 * objects and looking at the other, and envelopes are compared through getInfo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/rect.h"

namespace {

// Compares bounds with exact equality, as a copy involves no arithmetic that could round. EXPECT
// rather than ASSERT lets one run report all differing fields.
void expectSameEnvelope(const KGeometryInfo& a, const KGeometryInfo& b) {
    EXPECT_EQ(a.m_type, b.m_type);
    EXPECT_EQ(a.m_hasm, b.m_hasm);
    EXPECT_EQ(a.m_hasz, b.m_hasz);
    EXPECT_EQ(a.m_minx, b.m_minx);
    EXPECT_EQ(a.m_miny, b.m_miny);
    EXPECT_EQ(a.m_minz, b.m_minz);
    EXPECT_EQ(a.m_minm, b.m_minm);
    EXPECT_EQ(a.m_maxx, b.m_maxx);
    EXPECT_EQ(a.m_maxy, b.m_maxy);
    EXPECT_EQ(a.m_maxz, b.m_maxz);
    EXPECT_EQ(a.m_maxm, b.m_maxm);
}

// Builds an outer ring of five points and a hole of three. The ring gets Z 100 to 104 and M 0 to
// -4. In the hole one Z and one M are set and the others keep the zero stored by addPart, giving Z
// {0, 0, 50} and M {7, 0, 0}.
std::unique_ptr<KPolygon> polygonWithZM() {
    auto polygon = std::make_unique<KPolygon>(1, 1);
    const double outerX[] = {0, 10, 10, 0, 0};
    const double outerY[] = {0, 0, 10, 10, 0};
    const double holeX[] = {2, 4, 3};
    const double holeY[] = {2, 2, 4};
    polygon->addPart(5, outerX, outerY);
    polygon->addPart(3, holeX, holeY);
    for (int i = 0; i < 5; ++i) {
        polygon->setZ(0, i, 100 + i);
        polygon->setM(0, i, -i);
    }
    polygon->setZ(1, 2, 50);
    polygon->setM(1, 0, 7);
    return polygon;
}

TEST(Clone, PolygonWithZMStaysAPolygonWithEqualContents) {
    auto original = polygonWithZM();
    std::unique_ptr<KPolygon> copy(original->clone());
    EXPECT_EQ(copy->getClassName(), std::string("KPolygon"));
    EXPECT_EQ(copy->m_type, KGT_Polygon);
    EXPECT_EQ(copy->m_partnum, 2);
    EXPECT_EQ(copy->m_partcount, original->m_partcount);
    EXPECT_EQ(copy->m_partx, original->m_partx);
    EXPECT_EQ(copy->m_party, original->m_party);
    EXPECT_EQ(copy->m_partz, original->m_partz);
    EXPECT_EQ(copy->m_partm, original->m_partm);
    expectSameEnvelope(copy->getInfo(), original->getInfo());
    // The lowest Z is the hole's untouched zero and the highest is the ring's last vertex, while
    // the M range runs from the ring's -4 to the hole's 7. Both parts must therefore have been
    // counted.
    EXPECT_EQ(copy->getInfo().m_minz, 0);
    EXPECT_EQ(copy->getInfo().m_maxz, 104);
    EXPECT_EQ(copy->getInfo().m_minm, -4);
    EXPECT_EQ(copy->getInfo().m_maxm, 7);
}

TEST(Clone, PolylineCopiesAreIndependent) {
    KPolyline original(0, 1);
    const double x[] = {0, 1};
    original.addPart(2, x, x);
    original.setZ(0, 1, 3);
    std::unique_ptr<KPolyline> copy(original.clone());
    EXPECT_EQ(copy->getClassName(), std::string("KPolyline"));
    // Equal contents are not enough: different addresses show that the coordinates were copied,
    // not shared.
    EXPECT_NE(copy->m_partx[0].data(), original.m_partx[0].data());

    // These calls change a value, lengthen a part and add a part in the copy. The original must
    // keep Z {0, 3}, two points and one part.
    copy->setZ(0, 1, -3);
    copy->appendPoint(0, 9, 9);
    copy->addPart(2, x, x);
    EXPECT_EQ(original.m_partz[0][1], 3);
    EXPECT_EQ(original.getPartPointCount(0), 2);
    EXPECT_EQ(original.m_partnum, 1);
    EXPECT_EQ(original.getInfo().m_maxx, 1);
    EXPECT_EQ(original.getInfo().m_minz, 0);
}

TEST(Clone, MultiPointCopiesAllArraysAndRecomputesItsEnvelope) {
    KMultiPoint original(1, 1);
    const double x[] = {1, 5, -3};
    const double y[] = {2, -6, 0};
    original.appendPoints(3, x, y);
    original.setZ(1, 9);
    original.setM(2, -1);
    std::unique_ptr<KMultiPoint> copy(original.clone());
    // The copy starts out marked dirty, so its first getInfo computes the envelope from the copied
    // arrays.
    EXPECT_EQ(copy->m_dirty, 1);
    EXPECT_EQ(copy->m_count, 3);
    EXPECT_EQ(copy->m_x, original.m_x);
    EXPECT_EQ(copy->m_z, original.m_z);
    EXPECT_EQ(copy->m_m, original.m_m);
    expectSameEnvelope(copy->getInfo(), original.getInfo());

    copy->setZ(1, 0);
    copy->appendPoint(100, 100);
    EXPECT_EQ(original.m_z[1], 9);
    EXPECT_EQ(original.m_count, 3);
    EXPECT_EQ(original.getInfo().m_maxx, 5);
}

TEST(Clone, PointCarriesItsValuesIntoTheEnvelope) {
    KPoint original(1, 2, 1, 1);
    // Z and M are written straight to the fields, so getInfo has to take them from there. For a
    // single point the minimum and maximum coincide.
    original.m_z = 30;
    original.m_m = -4;
    std::unique_ptr<KPoint> copy(original.clone());
    EXPECT_EQ(copy->m_hasz, 1);
    EXPECT_EQ(copy->m_hasm, 1);
    EXPECT_EQ(copy->m_z, 30);
    EXPECT_EQ(copy->m_m, -4);
    const KGeometryInfo info = copy->getInfo();
    EXPECT_EQ(info.m_minx, 1);
    EXPECT_EQ(info.m_maxy, 2);
    EXPECT_EQ(info.m_minz, 30);
    EXPECT_EQ(info.m_maxz, 30);
    EXPECT_EQ(info.m_minm, -4);
    EXPECT_EQ(info.m_maxm, -4);
}

TEST(Clone, RectCopiesItsCorners) {
    KRect original(1, 8, 5, 2);
    std::unique_ptr<KRect> copy(original.clone());
    // The original is zeroed before the comparison, so a copy that still depended on it would
    // fail. The expected envelope comes from a newly built rectangle.
    original.setRect(0, 0, 0, 0);
    expectSameEnvelope(copy->getInfo(), KRect(1, 8, 5, 2).getInfo());
}

}  // namespace
