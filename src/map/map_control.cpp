/*
 * Turns a view made of centre, scale, rotation and pixel size into a rendered off-screen surface.
 * resize makes the bitmap and its context, and redrawMapNew fills them by copying the view, map
 * and surface into the paint environment and letting that draw. The environment's copies are
 * unheld pointers, so replacing the surface or the map clears them until the next redraw sets them
 * again.
 */
#include "map/map_control.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

#include "geometry/geometry_tolerance.h"
#include "kcp/kcp_error.h"
#include "map/map.h"
#include "map/paint_env.h"
#include "symbols/surface.h"

KMapControl::KMapControl() : KMapControl("KMapControl") {}

KMapControl::KMapControl(const char* className) : KObject(className) {}

KMapControl::~KMapControl() {
    releaseSurface();
}

void KMapControl::setMapBounds(KRect bounds) {
    KCPDebug("KMapControl::setMapBounds", "begin");
    const double width = m_width;
    const double height = m_height;
    // An 800 x 400 view given 1600 x 1200 map units needs 2 units per pixel across and 3 down; 3
    // is taken, so the width then shows 2400 units.
    m_mapscale = std::max((bounds.m_right - bounds.m_left) / width,
                          (bounds.m_top - bounds.m_bottom) / height);
    m_mapcenterx = (bounds.m_left + bounds.m_right) / 2;
    m_mapcentery = (bounds.m_bottom + bounds.m_top) / 2;
    KCPDebug("KMapControl::setMapBounds", "m_mapscale=%f,m_mapcenterx=%f,m_mapcentery=%f",
             m_mapscale, m_mapcenterx, m_mapcentery);
}

KRect KMapControl::getMapBounds() const {
    return getView().getMapBounds();
}

void KMapControl::setMapScale(double scale) {
    KCPDebug("KMapControl::setMapScale", "begin");
    m_mapscale = scale;
    KCPDebug("KMapControl::setMapScale", "m_mapscale=%f", m_mapscale);
}

void KMapControl::setMapCenter(KPoint center) {
    m_mapcenterx = center.m_x;
    m_mapcentery = center.m_y;
}

KPoint KMapControl::getMapCenter() const {
    return KPoint(m_mapcenterx, m_mapcentery);
}

KPoint KMapControl::screenToMap(kcp_point point) const {
    // Whole pixels from the centre pixel (the integer half of the size).
    const std::int64_t dx = std::int64_t{point.m_x} - (m_width >> 1);
    // Widened to signed 64 bits first, as an int minus the unsigned size would wrap round for a
    // pixel above the centre.
    const std::int64_t dy = std::int64_t{point.m_y} - (m_height >> 1);
    double x = m_mapscale * static_cast<double>(dx) + m_mapcenterx;
    // In a view 600 pixels high at scale 2, pixel row 100 gives dy = -200 and so lies 400 units
    // above the centre.
    double y = m_mapcentery - m_mapscale * static_cast<double>(dy);
    const KViewTransform view = getView();
    if (view.isRotated()) view.rotate(-m_rotation, x, y);
    return KPoint(x, y);
}

kcp_point KMapControl::mapToScreen(const KPoint& point) const {
    return getView().mapToScreen(point.m_x, point.m_y);
}

bool KMapControl::resize(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return true;
    if (m_hdc && width == m_width && height == m_height) return true;
    if (width > INT32_MAX || height > INT32_MAX) return false;
    // Both new parts are made before the old ones are released, so a failure leaves the surface
    // and the size as they were.
    KSurfaceBitmap* bitmap =
        createBitmap(static_cast<int>(width), static_cast<int>(height), m_pixelratio);
    KSurfaceContext* dc = bitmap ? createContext(bitmap) : nullptr;
    if (!dc) {
        deleteBitmap(bitmap);
        return false;
    }
    releaseSurface();
    forgetRedrawState();
    m_bitmap = bitmap;
    m_hdc = dc;
    m_width = width;
    m_height = height;
    return true;
}

bool KMapControl::setPixelRatio(double ratio) {
    // NaN would pass both comparisons, so isfinite has to refuse it.
    if (!std::isfinite(ratio) || ratio < 1.0 || ratio > 8.0) return false;
    if (ratio == m_pixelratio) return true;
    const double old = m_pixelratio;
    m_pixelratio = ratio;
    if (!m_hdc) return true;
    // The surface is made again at the same size in view pixels.
    const std::uint32_t width = m_width;
    const std::uint32_t height = m_height;
    // resize skips a size equal to the current one; a width of 0 makes the sizes differ, so it
    // builds a surface with the new ratio.
    m_width = 0;
    if (resize(width, height)) return true;
    // The old surface is still in place, so the width and ratio that belong to it come back.
    m_width = width;
    m_pixelratio = old;
    return false;
}

void KMapControl::redrawMapNew() {
    KPaintEnv* env = m_paintenv.get();
    // m_busy stays 1 until the end, so a call made from inside a redraw returns here at once.
    if (!m_hdc || !env || env->m_busy) return;
    KCPDebug("KMapControl::redrawMapNew", "begin");
    env->m_busy = 1;
    fillSurface(m_hdc, m_bgcolor);
    if (m_map) {
        const KRect bounds = getMapBounds();
        // A scale of 0 or a view without pixels sees nothing: no layer.
        if (bounds.m_right - bounds.m_left > kGeometryTolerance &&
            bounds.m_top - bounds.m_bottom > kGeometryTolerance) {
            env->setClipRect(bounds.m_left, bounds.m_top, bounds.m_right, bounds.m_bottom);
            prepareRedraw(*env);
            env->redrawNew();
        }
    }
    env->m_busy = 0;
    KCPDebug("KMapControl::redrawMapNew", "end");
}

void KMapControl::setMap(KMap* map) {
    m_map.reset(map);
    // The environment keeps the old map unheld until the next redraw; a map
    // deleted here must not be reachable from it.
    forgetRedrawState();
}

KViewTransform KMapControl::getView() const {
    KViewTransform view;
    view.centerx = m_mapcenterx;
    view.centery = m_mapcentery;
    view.scale = m_mapscale;
    view.rotation = m_rotation;
    view.width = m_width;
    view.height = m_height;
    return view;
}

void KMapControl::releaseSurface() {
    // The context draws into the bitmap, so it goes first.
    deleteContext(m_hdc);
    deleteBitmap(m_bitmap);
    m_hdc = nullptr;
    m_bitmap = nullptr;
}

void KMapControl::forgetRedrawState() {
    if (!m_paintenv) return;
    m_paintenv->m_hdc = nullptr;
    m_paintenv->m_map = nullptr;
    m_paintenv->m_crs = nullptr;
}

// m_map must be set, since it is dereferenced for its coordinate system; redrawMapNew checks that
// first.
void KMapControl::prepareRedraw(KPaintEnv& env) const {
    env.m_hdc = m_hdc;
    env.m_map = m_map.get();
    env.m_crs = m_map->getCRS();
    env.m_width = static_cast<int>(m_width);
    env.m_height = static_cast<int>(m_height);
    env.m_mapcenterx = m_mapcenterx;
    env.m_mapcentery = m_mapcentery;
    env.m_mapscale = m_mapscale;
    env.m_rotation = m_rotation;
}
