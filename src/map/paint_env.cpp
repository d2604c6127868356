/*
 * Runs one redraw of a map from the values the control has copied in: raster previews first, then
 * the layers in order, then the labels. Labels come last because the layer pass fills their
 * caches, and so that no layer is drawn over them. The coordinate helpers build a view from the
 * same copied values, so drawing and conversion agree within a redraw.
 */
#include "map/paint_env.h"

#include <algorithm>
#include <new>

#include "kcp/kcp_buffer.h"
#include "kcp/kcp_error.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/label_cache.h"
#include "map/label_order.h"
#include "map/map.h"
#include "map/raster_layer.h"

namespace {

constexpr const char* kRedrawTag = "redrawNew";

// The raster layers' quick previews, before any layer is drawn.
void paintRasterCaches(const KMap& map, KPaintEnv* env) {
    for (int i = 0; i < static_cast<int>(map.getLayerCount()); ++i) {
        KLayer* layer = map.getLayer(i);
        if (!layer || layer->getType() != KLT_Raster) continue;
        auto* rasterLayer = dynamic_cast<KRasterLayer*>(layer);
        if (!rasterLayer) continue;
        KCPDebug(kRedrawTag, "2");
        // Held for the call: a layer may not vanish while it draws.
        KRef<KLayer> keep(layer);
        rasterLayer->paintCache(env);
        KCPDebug(kRedrawTag, "3");
    }
    KCPDebug(kRedrawTag, "4");
}

// Every layer in map order; feature layers fill their label caches here.
void paintLayers(const KMap& map, KPaintEnv* env) {
    // Count and cancel flag are read again before each layer, so a shrinking map ends the loop
    // early and a cancel takes effect at the next layer at the latest.
    for (int i = 0; i < static_cast<int>(map.getLayerCount()) && !env->isRedrawCanceled(); ++i) {
        KCPDebug(kRedrawTag, "5 %d", i);
        KRef<KLayer> layer(map.getLayer(i));
        if (layer) layer->paintLayer(env);
    }
    KCPDebug(kRedrawTag, "6");
}

}  // namespace

KPaintEnv::KPaintEnv() : KObject("KPaintEnv") {}

KPaintEnv::~KPaintEnv() = default;

void KPaintEnv::setDodgeLabel(int b) {
    KCPDebug("KPaintEnv::setDodgeLabel", "b=%d", b);
    m_dodgelabel = b;
}

void KPaintEnv::redrawNew() {
    KCPDebug(kRedrawTag, "begin %f,%f,%f", m_mapcenterx, m_mapcentery, m_mapscale);
    m_stats = KDrawStats();
    m_canceled.store(false, std::memory_order_relaxed);
    if (m_map) {
        // m_map is a plain pointer; this reference keeps the map alive to the end of the labels
        // even if the control releases it while drawing.
        KRef<KMap> map(m_map);
        paintRasterCaches(*map, this);
        paintLayers(*map, this);
        const std::vector<KFeatureLayer*> labelLayers = KCollectLabelLayers(*map);
        KCPDebug(kRedrawTag, "8");
        // Has to be zero before the first label is drawn, as the box arrays are not emptied here
        // and may still hold the last redraw's entries.
        m_labelcount = 0;
        KCPDebug(kRedrawTag, "9");
        for (std::size_t position = 0; position < labelLayers.size() && !isRedrawCanceled();
             ++position) {
            KCPDebug(kRedrawTag, "10 %d", static_cast<int>(position));
            KRef<KFeatureLayer> layer(labelLayers[position]);
            drawLabels(layer->getLabelCache(), this);
        }
    }
    KCPDebug(kRedrawTag, "end");
}

KRect KPaintEnv::getMapBounds() const {
    return getView().getMapBounds();
}

void KPaintEnv::setClipRect(double left, double top, double right, double bottom) {
    // Given 10, 0, 0, 5 the stored window is left 0, top 5, right 10, bottom 0; the clippers
    // receive the values in the order given.
    m_cliprect = KRect(std::min(left, right), std::max(top, bottom), std::max(left, right),
                       std::min(top, bottom));
    // Both clippers are made together, so testing one answers for both.
    if (!m_polygonclip) {
        m_polygonclip = std::make_unique<KPolygonClip>(left, top, right, bottom);
        m_polylineclip = std::make_unique<KPolylineClip>(left, top, right, bottom);
        return;
    }
    m_polygonclip->setWindow(left, top, right, bottom);
    m_polylineclip->setWindow(left, top, right, bottom);
}

bool KPaintEnv::reservePoints(int n) {
    return KCPGrowBuffer(m_xbuf, n) && KCPGrowBuffer(m_ybuf, n);
}

kcp_point* KPaintEnv::reserveScreenPoints(int n) {
    if (!KCPGrowBuffer(m_screenpoints, n)) return nullptr;
    return m_screenpoints.data();
}

KViewTransform KPaintEnv::getView() const {
    KViewTransform view;
    view.centerx = m_mapcenterx;
    view.centery = m_mapcentery;
    view.scale = m_mapscale;
    view.rotation = m_rotation;
    view.width = m_width;
    view.height = m_height;
    return view;
}

void KPaintEnv::rotatePoint(double& x, double& y) const {
    const KViewTransform view = getView();
    // Turns by plus m_rotation, the reverse of the minus used in KMapControl::screenToMap.
    if (view.isRotated()) view.rotate(m_rotation, x, y);
}

kcp_point KPaintEnv::toScreen(double x, double y) const {
    return getView().toScreen(x, y);
}

kcp_point KPaintEnv::mapToScreen(double x, double y) const {
    return getView().mapToScreen(x, y);
}
