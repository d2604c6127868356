// A redraw can be stopped between features: what is left of the layer and
// the layers above it are not drawn, and the next redraw draws everything.

#include <gtest/gtest.h>

#include <span>

#include "data/attribute_filter.h"
#include "drawing_test_support.h"
#include "map/draw_stats.h"
#include "map/paint_env.h"
#include "shape_layer_test_support.h"

namespace {

// Passes every row, and asks the redraw to stop at the row given, as a
// view does when the user pans while the map is drawn.
class CancelAtRow : public KAttributeFilter {
public:
    CancelAtRow(KPaintEnv* env, int row) : m_env(env), m_row(row) {}
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>>) const override {
        if (++m_rows == m_row && m_env) m_env->cancelRedraw();
        return 1;
    }
    int rowsSeen() const { return m_rows; }

private:
    KPaintEnv* m_env;
    int m_row;
    mutable int m_rows = 0;
};

TEST(RedrawCancel, StopsBetweenFeaturesAndTheNextRedrawDrawsAll) {
    ShapeMapView view(testDataPath("vector"), "nc", 200, 100);
    ASSERT_TRUE(view.layer());
    view.layer()->setLabelExpression("NAME");
    KPaintEnv* env = view.control().getPaintEnv();
    CancelAtRow filter(env, 10);
    view.layer()->m_attributefilter = &filter;
    view.control().setMapBounds(view.layer()->getEnvelope());
    view.control().redrawMapNew();
    // The tenth feature is drawn; no other is read.
    EXPECT_TRUE(env->isRedrawCanceled());
    EXPECT_EQ(filter.rowsSeen(), 10);
    EXPECT_EQ(env->m_stats.featuresDrawn, 10);
    EXPECT_EQ(env->m_stats.featuresRead, 10);
    EXPECT_EQ(env->m_stats.labelsPlaced, 0);

    view.control().redrawMapNew();
    EXPECT_FALSE(env->isRedrawCanceled());
    EXPECT_EQ(env->m_stats.featuresDrawn, 100);
    EXPECT_GT(env->m_stats.labelsPlaced, 0);
    view.layer()->m_attributefilter = nullptr;
}

}  // namespace
