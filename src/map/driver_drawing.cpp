// The feature drawing operations of KDriver. They live with the map engine
// because they draw through its paint environment; the data framework only
// declares them.

#include <algorithm>
#include <optional>
#include <string>

#include "data/driver.h"
#include "geometry/geometry_tolerance.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "kcp/kcp_error.h"
#include "map/feature_drawing.h"
#include "map/feature_layer.h"
#include "map/label_placement.h"
#include "map/label_text.h"
#include "map/paint_env.h"
#include "map/polygon_fill.h"
#include "map/screen_mapping.h"
#include "symbols/kcp_paint.h"
#include "symbols/point_style_drawing.h"
#include "symbols/surface.h"

namespace {

constexpr const char* kLineTag = "KDriver::paintLine";

// The number of points a part really holds: its count, but never more than
// its arrays.
int partSize(const KPolyline& line, int part) {
    const std::size_t held = std::min(line.m_partx[part].size(), line.m_party[part].size());
    const int count = part < static_cast<int>(line.m_partcount.size()) ? line.m_partcount[part] : 0;
    return std::min(count, static_cast<int>(held));
}

// Strokes the screen polyline of pixels points and places its label. A
// piece that shrinks to one pixel has no length to draw or label.
// The n points as pixels in the environment's screen buffer, each repeat of
// the pixel before left out, and one step back to the first point when
// closeBack. Converted a slice at a time, so the buffer grows with the
// pixels kept rather than with the vertices: a detailed line seen whole
// puts many vertices on each pixel. None when memory runs out.
kcp_point* toScreenRun(KPaintEnv& env, const KScreenMapping& mapping, const double* x,
                       const double* y, int n, bool closeBack, int& count) {
    count = 0;
    kcp_point* points = nullptr;
    for (int start = 0; start < n; start += kScreenSlice) {
        const int slice = std::min(kScreenSlice, n - start);
        // One more for the step back.
        points = env.reserveScreenPoints(count + slice + 1);
        if (!points) return nullptr;
        count = mapping.continueRun(x + start, y + start, slice, points, count);
    }
    if (points && closeBack) count = mapping.continueRun(x, y, 1, points, count);
    return points;
}

void strokePixels(KPaintEnv& env, kcp_point* points, int pixels, const kcp_paint* paint,
                  const char* text, KFeatureLayer* layer) {
    if (pixels < 2) return;
    drawPolyline(paint, pixels, points, env.m_hdc);
    if (text && *text && layer) {
        placeLineLabel(layer->getLabelCache(), points, pixels, text, layer->getLineLabelRender(),
                       paint);
    }
}

void addLineParts(KFeatureDrawing& drawing, const KPolyline& line) {
    const int parts =
        std::min<int>(line.m_partnum, std::min(line.m_partx.size(), line.m_party.size()));
    for (int part = 0; part < parts; ++part) {
        drawing.addPart(line.m_partx[part].data(), line.m_party[part].data(), partSize(line, part));
    }
}

}  // namespace

void KDriver::paintFeature(KPaintEnv* env, const KGeometry* geometry, KFeatureLayer* layer,
                           const KData* value, const KCoordinateReferenceSystem* mapCrs,
                           const kcp_paint* paint) {
    const std::optional<std::string> text = KLabelText(value);
    paintGeometry(env, geometry, paint, text ? text->c_str() : nullptr, layer, mapCrs);
}

void KDriver::paintGeometry(KPaintEnv* env, const KGeometry* geometry, const kcp_paint* paint,
                            const char* text, KFeatureLayer* layer,
                            const KCoordinateReferenceSystem* mapCrs) {
    if (!KFeatureDrawing::canDraw(env) || !geometry) return;
    KFeatureDrawing drawing(*env, layer, mapCrs, paint, text);
    switch (geometry->m_type) {
        case KGT_Point: {
            const auto* point = dynamic_cast<const KPoint*>(geometry);
            if (!point) return;
            drawing.addPart(&point->m_x, &point->m_y, 1);
            drawing.drawPoints();
            break;
        }
        case KGT_Polyline:
        case KGT_Polygon: {
            const auto* line = dynamic_cast<const KPolyline*>(geometry);
            if (!line) return;
            addLineParts(drawing, *line);
            if (geometry->m_type == KGT_Polygon) {
                drawing.drawPolygon();
            } else {
                drawing.drawLines();
            }
            break;
        }
        case KGT_MultiPoint: {
            const auto* points = dynamic_cast<const KMultiPoint*>(geometry);
            if (!points) return;
            const std::size_t held = std::min(points->m_x.size(), points->m_y.size());
            drawing.addPart(points->m_x.data(), points->m_y.data(),
                            std::min(points->m_count, static_cast<int>(held)));
            drawing.drawPoints();
            break;
        }
        default:
            // Rectangles and anything unknown draw nothing.
            break;
    }
}

void KDriver::paintPoint(KPaintEnv* env, const kcp_paint* paint, const char* text,
                         KFeatureLayer* layer, double x, double y) {
    if (!KFeatureDrawing::canDraw(env)) return;
    const kcp_point anchor = KScreenMapping(*env).toScreen(x, y);
    drawPointStyle(env->m_hdc, paint, anchor);
    if (text && *text && layer) placePointLabel(layer->getLabelCache(), anchor, text, paint);
}

void KDriver::paintLine(KPaintEnv* env, const double* x, const double* y, int n,
                        const kcp_paint* paint, const char* text, KFeatureLayer* layer,
                        bool closed) {
    if (env)
        drawLine(*env, KScreenMapping(*env), x, y, n, closed, KClipPlace::kUnknown, paint, text,
                 layer);
}

void drawLine(KPaintEnv& env, const KScreenMapping& mapping, const double* x, const double* y,
              int n, bool closed, KClipPlace place, const kcp_paint* paint, const char* text,
              KFeatureLayer* layer) {
    // Asked once: the trace is off nearly always, and this runs for every
    // part of every feature.
    const bool trace = KCPDebugWanted(kLineTag);
    if (trace) KCPDebug(kLineTag, "getPolylineClip begin");
    KPolylineClip* clipper = KFeatureDrawing::canDraw(&env) ? env.getPolylineClip() : nullptr;
    if (trace) KCPDebug(kLineTag, "getPolylineClip end");
    if (!clipper || !x || !y || n < 2) return;
    if (place == KClipPlace::kInside) {
        // What the clipper would hand on: the whole line, a closed one with
        // one more step back to its first point unless it ends there.
        const bool closes = closed && (!geomEqual(x[0], x[n - 1]) || !geomEqual(y[0], y[n - 1]));
        if (trace) KCPDebug(kLineTag, "getPolylineClip 1 ptcount=%d", closes ? n + 1 : n);
        int pixels = 0;
        if (kcp_point* points = toScreenRun(env, mapping, x, y, n, closes, pixels))
            strokePixels(env, points, pixels, paint, text, layer);
        if (trace) KCPDebug(kLineTag, "getPolylineClip 2");
    } else if (place == KClipPlace::kUnknown) {
        clipper->clipLine(x, y, n, closed, [&](const double* px, const double* py, int count) {
            if (trace) KCPDebug(kLineTag, "getPolylineClip 1 ptcount=%d", count);
            int pixels = 0;
            if (kcp_point* points = toScreenRun(env, mapping, px, py, count, false, pixels))
                strokePixels(env, points, pixels, paint, text, layer);
            if (trace) KCPDebug(kLineTag, "getPolylineClip 2");
        });
    }
    if (trace) KCPDebug(kLineTag, "getPolylineClip end");
}

void KDriver::paintPolygonSimple(KPaintEnv* env, const double* x, const double* y, int n,
                                 const kcp_paint* paint, const char* text, KFeatureLayer* layer) {
    if (!KFeatureDrawing::canDraw(env) || !x || !y || !paint || (!paint->m_brush && !text)) return;
    KScreenRings rings(*env);
    clipRingToView(*env, x, y, n, paint, text, layer, rings);
    if (kcpBrushFills(paint->m_brush.get())) rings.fill(paint);
}

void KDriver::paintPolygon(KPaintEnv* env, int n, const double* x, const double* y,
                           const kcp_paint* paint, const char* text, KFeatureLayer* layer) {
    if (!KFeatureDrawing::canDraw(env) || !x || !y || !paint || n < 3) return;
    const bool fills = kcpBrushFills(paint->m_brush.get());
    if (!fills && !text) return;
    KScreenRings rings(*env);
    if (!intersectRingWithView(*env, x, y, n, text, paint, layer, rings)) {
        clipRingToView(*env, x, y, n, paint, text, layer, rings);
    }
    if (fills) rings.fill(paint);
}
