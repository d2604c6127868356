#pragma once
// What the two raster layers (GDAL and KVR) share about the view they draw
// into: the map rectangle a possibly rotated view sees, the strict overlap
// test, and the drawing of a rotated view.
//
// A rotated view is drawn unrotated first, into a white bitmap covering the
// bounding box of the view's turned corners; that bitmap is turned by the
// view's rotation and its centre, the size of the view, is copied onto the
// surface.

#include <algorithm>
#include <functional>

#include "geometry/rect.h"
#include "map/paint_env.h"
#include "map/view_transform.h"
#include "symbols/surface.h"

// The environment's map rectangle; for a rotated view, the bounding box of
// its four corners turned by minus the rotation about the view centre.
inline KRect KRasterViewBounds(const KPaintEnv& env) {
    const KViewTransform view = env.getView();
    const KRect bounds = view.getMapBounds();
    if (!view.isRotated()) return bounds;
    double xs[4] = {bounds.m_left, bounds.m_right, bounds.m_right, bounds.m_left};
    double ys[4] = {bounds.m_top, bounds.m_top, bounds.m_bottom, bounds.m_bottom};
    for (int i = 0; i < 4; ++i) view.rotate(-view.rotation, xs[i], ys[i]);
    return KRect(*std::min_element(xs, xs + 4), *std::max_element(ys, ys + 4),
                 *std::max_element(xs, xs + 4), *std::min_element(ys, ys + 4));
}

// Whether the two rectangles share more than an edge.
inline bool KRasterOverlaps(const KRect& a, const KRect& b) {
    return a.m_right > b.m_left && a.m_top > b.m_bottom && a.m_left < b.m_right &&
           a.m_bottom < b.m_top;
}

inline KRect KRasterIntersection(const KRect& a, const KRect& b) {
    return KRect(std::max(a.m_left, b.m_left), std::min(a.m_top, b.m_top),
                 std::min(a.m_right, b.m_right), std::max(a.m_bottom, b.m_bottom));
}

// Draws a rotated view: draw paints the unrotated picture of viewBounds
// (from KRasterViewBounds) at the environment's scale into the context it is
// given, which is white at first. Nothing is drawn when the bitmaps cannot
// be had.
inline void KRasterDrawRotated(KPaintEnv& env, const KRect& viewBounds,
                               const std::function<void(KSurfaceContext*)>& draw) {
    const double scale = env.m_mapscale;
    const int width = KTruncateToPixel((viewBounds.m_right - viewBounds.m_left) / scale);
    const int height = KTruncateToPixel((viewBounds.m_top - viewBounds.m_bottom) / scale);
    KBitmapPtr canvas(createBitmap(width, height));
    KSurfaceContext* dc = canvas ? createContext(canvas.get()) : nullptr;
    if (!dc) return;
    fillSurface(dc, 0xffffffff);
    draw(dc);
    deleteContext(dc);
    KBitmapPtr turned(rotateBitmap(canvas.get(), env.m_rotation));
    if (!turned) return;
    const KPixelSize size = getBitmapSize(turned.get());
    const int left = (size.width - env.m_width) / 2;
    const int top = (size.height - env.m_height) / 2;
    const KPixelBox source{left, top, size.width - 2 * left, size.height - 2 * top};
    stretchBitmap(env.m_hdc, turned.get(), source, KPixelBox{0, 0, env.m_width, env.m_height});
}
