// The KSP writer against real shapefiles: read through the shape driver,
// written as KSP and read back through the KSP driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "data/feature.h"
#include "data/shape/shape_data_set.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_driver.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "geometry/rect.h"
#include "kcp/kdata.h"
#include "ksp_writer_fixture.h"

namespace {

// Every vertex of a geometry as (x, y, z), part by part; z is 0 where the
// geometry carries none.
std::vector<std::vector<Vertex>> verticesOf(const KGeometry* geometry) {
    // A null geometry yields no parts, so two features without geometry compare equal while one
    // against a real geometry does not.
    std::vector<std::vector<Vertex>> parts;
    if (!geometry) return parts;
    switch (geometry->m_type) {
        case KGT_Point: {
            const auto* point = static_cast<const KPoint*>(geometry);
            parts.push_back({{point->m_x, point->m_y, point->m_hasz ? point->m_z : 0.0}});
            break;
        }
        case KGT_MultiPoint: {
            const auto* points = static_cast<const KMultiPoint*>(geometry);
            // The single part is opened before the loop, so a multipoint gives one part even when
            // it holds no points, and its points are compared in stored order.
            parts.emplace_back();
            for (int i = 0; i < points->m_count; ++i) {
                parts.back().push_back(
                    {points->m_x[i], points->m_y[i], points->m_hasz ? points->m_z[i] : 0.0});
            }
            break;
        }
        default: {
            // Every type other than the two above is cast to KPolyline unchecked. A geometry that
            // does not keep its vertices in these part arrays needs its own case before it may be
            // passed in.
            const auto* shape = static_cast<const KPolyline*>(geometry);
            for (int part = 0; part < shape->m_partnum; ++part) {
                parts.emplace_back();
                for (int i = 0; i < shape->m_partcount[part]; ++i) {
                    parts.back().push_back({shape->m_partx[part][i], shape->m_party[part][i],
                                            shape->m_hasz ? shape->m_partz[part][i] : 0.0});
                }
            }
        }
    }
    return parts;
}

// An absent value has to come back absent, not as zero or empty text. The ASSERT lines end only
// this helper, so the calling loop still goes on to the next field.
void expectSameValue(const KData* expected, const KData* actual) {
    if (!expected) {
        EXPECT_EQ(actual, nullptr);
        return;
    }
    ASSERT_NE(actual, nullptr);
    // The types must match before the casts below, which trust getType().
    ASSERT_EQ(actual->getType(), expected->getType());
    if (expected->getType() == KDT_Double) {
        // Exact: the table keeps as many decimals as the value needs.
        EXPECT_EQ(static_cast<const KDataDouble*>(actual)->getValue(),
                  static_cast<const KDataDouble*>(expected)->getValue());
    } else {
        EXPECT_EQ(actual->isEqual(expected), 1);
    }
}

// KspWriter already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KspShapefileRoundTrip : public KspWriter,
                              public ::testing::WithParamInterface<const char*> {};

}  // namespace

// A real shapefile read through the shape driver, written as KSP and read
// back through the KSP driver: the same features, vertices (with Z) and
// attribute values, in the same order.
TEST_P(KspShapefileRoundTrip, KeepsGeometryAndAttributes) {
    KShapeDriver shapeDriver;
    KRef<KParameters> request(new KParameters);
    addString(*request, "DIR", vectorDataFolder().c_str());
    KDataSource* shapeSource = shapeDriver.open(request.get());
    ASSERT_NE(shapeSource, nullptr);
    auto* shapefile = static_cast<KFeatureDataSet*>(shapeSource->openDataSet(GetParam()));
    ASSERT_NE(shapefile, nullptr);

    // The parameter names both the shapefile that is read and the KSP set that is written into the
    // scratch folder.
    KKspDataSet* ksp = writeAndOpen(*shapefile, GetParam());
    ASSERT_NE(ksp, nullptr);
    // Fatal, because the loops below index both sets with the field count of the KSP set.
    ASSERT_EQ(ksp->getFieldCount(), shapefile->getFieldCount());
    for (int i = 0; i < ksp->getFieldCount(); ++i) {
        EXPECT_STREQ(ksp->getFieldName(i), shapefile->getFieldName(i));
        EXPECT_EQ(ksp->getFieldType(i), shapefile->getFieldType(i)) << ksp->getFieldName(i);
    }
    ASSERT_NE(ksp->getCRS(), nullptr);
    // The CRS of the shapefile is dereferenced without a check, so a name added to the list below
    // must have a projection.
    EXPECT_EQ(ksp->getCRS()->toWkt(), shapefile->getCRS()->toWkt());
    const KRect from = shapefile->getEnvelope();
    const KRect to = ksp->getEnvelope();
    // EXPECT_DOUBLE_EQ lets the envelope differ by a few units in the last place; the vertices
    // further down must match exactly.
    EXPECT_DOUBLE_EQ(to.m_left, from.m_left);
    EXPECT_DOUBLE_EQ(to.m_top, from.m_top);
    EXPECT_DOUBLE_EQ(to.m_right, from.m_right);
    EXPECT_DOUBLE_EQ(to.m_bottom, from.m_bottom);

    const std::vector<KRef<KFeature>> expected = allFeatures(*shapefile);
    const std::vector<KRef<KFeature>> actual = allFeatures(*ksp);
    ASSERT_EQ(actual.size(), expected.size());
    // Two empty sets would pass the loop below without comparing anything.
    ASSERT_GT(actual.size(), 0u);
    for (std::size_t f = 0; f < actual.size(); ++f) {
        SCOPED_TRACE("feature " + std::to_string(f));
        ASSERT_NE(actual[f]->getGeometry(), nullptr);
        EXPECT_EQ(actual[f]->getGeometry()->m_type, expected[f]->getGeometry()->m_type);
        EXPECT_EQ(verticesOf(actual[f]->getGeometry()), verticesOf(expected[f]->getGeometry()));
        for (int i = 0; i < ksp->getFieldCount(); ++i) {
            expectSameValue(expected[f]->getValue(i), actual[f]->getValue(i));
        }
    }
}

// The whole test runs once for each name, looked up in vectorDataFolder().
INSTANTIATE_TEST_SUITE_P(Shapefiles, KspShapefileRoundTrip,
                         ::testing::Values("storms_fixes_z", "storms_xyz", "nc",
                                           "us_county_points_by_state"));
