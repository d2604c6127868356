#include "map/layer_paint_pass.h"

#include <cmath>
#include <string>

#include "crs/crs_transform.h"
#include "data/attribute_filter.h"
#include "data/driver.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "geometry/geometry.h"
#include "kcp/kcp_error.h"
#include "map/feature_drawing.h"
#include "map/feature_layer.h"
#include "map/label_cache.h"
#include "map/paint_env.h"
#include "map/view_transform.h"

namespace {

// Points sampled along each edge of the data extent: enough to follow the
// bend of a whole continent's extent under a conic or polar projection.
constexpr int kExtentSamplesPerEdge = 17;

// The box of points, widened point by point.
struct BoxBuilder {
    double minx = INFINITY;
    double miny = INFINITY;
    double maxx = -INFINITY;
    double maxy = -INFINITY;

    void add(double x, double y) {
        minx = std::fmin(minx, x);
        maxx = std::fmax(maxx, x);
        miny = std::fmin(miny, y);
        maxy = std::fmax(maxy, y);
    }
    KRect rect() const { return KRect(minx, maxy, maxx, miny); }
};

}  // namespace

const KCoordinateReferenceSystem* KDrawingTargetCRS(const KCoordinateReferenceSystem* dataCrs,
                                                    const KCoordinateReferenceSystem* mapCrs) {
    if (!dataCrs || !mapCrs || dataCrs->isSame(mapCrs)) return nullptr;
    return mapCrs;
}

KLayerPaintPass::KLayerPaintPass(KFeatureLayer& layer, KPaintEnv& env)
    : m_layer(layer), m_env(env) {}

KLayerPaintPass::~KLayerPaintPass() {
    if (m_transform && m_env.m_crstransform == m_transform.get()) m_env.m_crstransform = nullptr;
    reportConversion();
    if (m_unreadable == 0) return;
    const char* name = m_layer.getName();
    m_env.m_stats.unreadableByLayer.emplace_back(name ? name : "", m_unreadable);
}

bool KLayerPaintPass::begin(const KFeatureDataSet* dataSet, const KRect& dataExtent) {
    // The labels of the previous redraw go whether or not the layer draws.
    KLabelCache* cache = m_layer.getLabelCache();
    clearLabels(cache);
    if (cache && m_env.m_width != 0 && m_env.m_height != 0) {
        cache->setSurfaceSize(m_env.m_width, m_env.m_height);
    }
    if (!dataSet || !canDraw() || !m_layer.isDrawnAtScale(m_env.m_mapscale)) return false;
    m_dataSet = dataSet;
    chooseTargetSystem();
    // A layer that cannot be converted at all is not drawn in the wrong
    // place; the warning says why.
    if (m_transform && !m_transform->isUsable()) return false;
    m_extent = toDrawingBox(dataExtent.m_left, dataExtent.m_bottom, dataExtent.m_right,
                            dataExtent.m_top, kExtentSamplesPerEdge);
    // An extent none of whose edge points the map can show may still hold
    // features it can (a polar cap around the pole of a polar map): the
    // features decide.
    if (m_target && m_extent.m_right < m_extent.m_left) {
        m_extent = KRect(-HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL);
    }
    computeViewRect();
    if (!overlapsView(m_extent)) return false;
    m_paints.emplace(m_layer.getRender(), dataSet);
    if (m_layer.areLabelsWantedAtScale(m_env.m_mapscale)) {
        m_labelfield = dataSet->getFieldIndex(m_layer.getLabelExpression());
    }
    return true;
}

KRect KLayerPaintPass::toDrawingBox(double minx, double miny, double maxx, double maxy,
                                    int samplesPerEdge) const {
    if (!m_target || !m_transform) return KRect(minx, maxy, maxx, miny);
    return KTransformBox(*m_transform, KRect(minx, maxy, maxx, miny), samplesPerEdge);
}

bool KLayerPaintPass::overlapsView(const KRect& box) const {
    return !(m_view.m_right <= box.m_left || m_view.m_top <= box.m_bottom ||
             m_view.m_left >= box.m_right || m_view.m_bottom >= box.m_top);
}

bool KLayerPaintPass::mayShowGeometry(const KGeometry& geometry) const {
    if (geometry.m_type == KGT_Point || geometry.m_type == KGT_MultiPoint) return true;
    // Converted vertices may bulge beyond their converted envelope: such
    // features are left to the clipping.
    if (m_target) return true;
    const KGeometryInfo info = geometry.getInfo();
    if (info.m_maxx < info.m_minx || info.m_maxy < info.m_miny) return false;
    return !(m_view.m_right < info.m_minx || m_view.m_top < info.m_miny ||
             m_view.m_left > info.m_maxx || m_view.m_bottom > info.m_maxy);
}

int KLayerPaintPass::getPaintField() const {
    return m_paints ? m_paints->getFieldIndex() : -1;
}

const kcp_paint* KLayerPaintPass::paintFor(const KData* value) const {
    return m_paints ? m_paints->paintFor(value) : nullptr;
}

bool KLayerPaintPass::passesFilter(std::span<const KRef<KData>> row) const {
    const KAttributeFilter* filter = m_layer.m_attributefilter;
    return !filter || filter->evaluate(m_dataSet, row) != 0;
}

void KLayerPaintPass::countUnreadableRecord(long long count) {
    m_unreadable += count;
    m_env.m_stats.recordsUnreadable += count;
}

void KLayerPaintPass::drawFeature(const KFeature& feature) {
    ++m_env.m_stats.featuresRead;
    const KGeometry* geometry = feature.getGeometry();
    if (!geometry || !mayShowGeometry(*geometry) || !passesFilter(feature.getValues())) return;
    const int paintField = getPaintField();
    const kcp_paint* paint = paintFor(paintField >= 0 ? feature.getValue(paintField) : nullptr);
    const KData* label = m_labelfield >= 0 ? feature.getValue(m_labelfield) : nullptr;
    ++m_env.m_stats.featuresDrawn;
    KDriver::paintFeature(&m_env, geometry, &m_layer, label, m_target, paint);
}

void KLayerPaintPass::drawCursor(KFeatureCursor& cursor) {
    // Counted, not read until none: a record that cannot be read gives no
    // feature, and the walk goes on past it. A canceled redraw stops it.
    const int count = cursor.getCount();
    for (int i = 0; i < count && !m_env.isRedrawCanceled(); ++i) {
        KRef<KFeature> feature(cursor.nextFeature());
        if (feature) drawFeature(*feature);
    }
}

bool KLayerPaintPass::canDraw() const {
    return KFeatureDrawing::canDraw(&m_env) && m_env.getPolygonClip() && m_env.getPolylineClip();
}

// Vertices are converted whenever the data set's system is not the map's;
// they go to the map's own system (for a projected map that is where they
// are drawn, not its geographic base). One transformation serves the whole
// layer in this redraw.
void KLayerPaintPass::chooseTargetSystem() {
    const KCoordinateReferenceSystem* dataCrs = m_dataSet->getCRS();
    m_target = KDrawingTargetCRS(dataCrs, m_env.m_crs);
    if (!m_target) return;
    m_source = dataCrs;
    m_transform = std::make_unique<KCrsTransform>(m_source, m_target);
    m_env.m_crstransform = m_transform.get();
}

void KLayerPaintPass::reportConversion() const {
    if (!m_transform) return;
    std::string message = m_transform->getProblem();
    const long long lost = m_transform->getLostPoints();
    if (lost > 0 && m_transform->isUsable()) {
        if (!message.empty()) message.append(" ");
        message.append(std::to_string(lost))
            .append(" vertices of the layer \"")
            .append(m_layer.getName())
            .append("\" lie where the map's coordinate system cannot show them and are left out.");
    }
    if (message.empty()) return;
    KCPError(KCE_Warning, KCPE_AppDefined, "%s", message.c_str());
}

// A rotated map shows more than its unrotated rectangle: the view becomes
// the box of the rectangle's corners turned back by the rotation.
void KLayerPaintPass::computeViewRect() {
    const KViewTransform view = m_env.getView();
    m_view = view.getMapBounds();
    if (!view.isRotated()) return;
    const double corners[4][2] = {{m_view.m_left, m_view.m_bottom},
                                  {m_view.m_left, m_view.m_top},
                                  {m_view.m_right, m_view.m_top},
                                  {m_view.m_right, m_view.m_bottom}};
    BoxBuilder box;
    for (const auto& corner : corners) {
        double x = corner[0];
        double y = corner[1];
        view.rotate(-view.rotation, x, y);
        box.add(x, y);
    }
    m_view = box.rect();
}
