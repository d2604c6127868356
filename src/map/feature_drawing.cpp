#include "map/feature_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "data/driver.h"
#include "data/feature_data_set.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_processor.h"
#include "map/feature_layer.h"
#include "map/paint_env.h"
#include "map/polygon_fill.h"
#include "map/view_transform.h"
#include "symbols/kcp_paint.h"

namespace {

// What one pass over a part's vertices found out.
struct PartMeasure {
    bool finite = true;
    // Box of the vertices.
    double minx = 0.0;
    double miny = 0.0;
    double maxx = 0.0;
    double maxy = 0.0;
    // Twice the signed area of the part read as a ring.
    double twiceArea = 0.0;

    bool hasLength() const { return maxx > minx || maxy > miny; }
    // A ring whose area vanishes against its size (rounding of collinear
    // vertices leaves a trace of about n * 1e-16 of the squared size).
    bool hasArea() const {
        const double size = std::fmax(maxx - minx, maxy - miny);
        return std::fabs(twiceArea) > 1e-10 * size * size;
    }
};

// One pass over the part's vertices where they are stored: whether they
// are all finite numbers, their box and, for a ring, its area, summed
// relative to the first vertex (exact for parts far from the origin too).
// Plain comparisons, not fmin/fmax, keep the loop free of calls: a part
// with a NaN is refused by its finite flag whatever its box says. A value
// minus itself is 0 for a number and NaN for an infinity or a NaN, so one
// sum of those differences tells whether every value was finite. The ring
// flag is a template argument so the loop for lines carries no area work.
template <bool kRing>
PartMeasure measurePart(const double* x, const double* y, int n) {
    PartMeasure measure;
    if (n <= 0) return measure;
    const double firstX = x[0];
    const double firstY = y[0];
    double minx = firstX, miny = firstY, maxx = firstX, maxy = firstY;
    double twiceArea = 0.0, prevDx = 0.0, prevDy = 0.0;
    double notFinite = (firstX - firstX) + (firstY - firstY);
    for (int i = 1; i < n; ++i) {
        const double px = x[i];
        const double py = y[i];
        notFinite += (px - px) + (py - py);
        if constexpr (kRing) {
            const double dx = px - firstX;
            const double dy = py - firstY;
            twiceArea += prevDx * dy - dx * prevDy;
            prevDx = dx;
            prevDy = dy;
        }
        minx = px < minx ? px : minx;
        maxx = px > maxx ? px : maxx;
        miny = py < miny ? py : miny;
        maxy = py > maxy ? py : maxy;
    }
    measure.finite = notFinite == 0.0;
    measure.minx = minx;
    measure.miny = miny;
    measure.maxx = maxx;
    measure.maxy = maxy;
    measure.twiceArea = twiceArea;
    return measure;
}

#if defined(__x86_64__)
// measurePart<false> four vertices at a time on processors with AVX2; false
// on others. max_pd and min_pd keep the box operand when a vertex compares
// false (as the ternaries do), and the lanes' sums of differences tell
// finiteness as the single sum does.
__attribute__((target("avx2"))) bool measureLineWide(const double* x, const double* y, int n,
                                                     PartMeasure& measure) {
    if (n < 8 || !KCPProcessorHasAvx2()) return false;
    __m256d minx = _mm256_set1_pd(x[0]), maxx = minx;
    __m256d miny = _mm256_set1_pd(y[0]), maxy = miny;
    __m256d notFinite = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d px = _mm256_loadu_pd(x + i);
        const __m256d py = _mm256_loadu_pd(y + i);
        notFinite =
            _mm256_add_pd(notFinite, _mm256_add_pd(_mm256_sub_pd(px, px), _mm256_sub_pd(py, py)));
        minx = _mm256_min_pd(px, minx);
        maxx = _mm256_max_pd(px, maxx);
        miny = _mm256_min_pd(py, miny);
        maxy = _mm256_max_pd(py, maxy);
    }
    alignas(32) double lanes[5][4];
    _mm256_store_pd(lanes[0], minx);
    _mm256_store_pd(lanes[1], maxx);
    _mm256_store_pd(lanes[2], miny);
    _mm256_store_pd(lanes[3], maxy);
    _mm256_store_pd(lanes[4], notFinite);
    // The vertices left over are measured as any line, then the lanes
    // join them.
    measure = measurePart<false>(x + i, y + i, n - i);
    if (i == n) {
        measure.minx = measure.maxx = x[0];
        measure.miny = measure.maxy = y[0];
    }
    double sum = measure.finite ? 0.0 : 1.0;
    for (int k = 0; k < 4; ++k) {
        sum += lanes[4][k];
        measure.minx = lanes[0][k] < measure.minx ? lanes[0][k] : measure.minx;
        measure.maxx = lanes[1][k] > measure.maxx ? lanes[1][k] : measure.maxx;
        measure.miny = lanes[2][k] < measure.miny ? lanes[2][k] : measure.miny;
        measure.maxy = lanes[3][k] > measure.maxy ? lanes[3][k] : measure.maxy;
    }
    measure.finite = sum == 0.0;
    return true;
}
#else
bool measureLineWide(const double*, const double*, int, PartMeasure&) {
    return false;
}
#endif

PartMeasure measureLine(const double* x, const double* y, int n) {
    PartMeasure measure;
    if (measureLineWide(x, y, n, measure)) return measure;
    return measurePart<false>(x, y, n);
}

}  // namespace

KFeatureDrawing::KFeatureDrawing(KPaintEnv& env, KFeatureLayer* layer,
                                 const KCoordinateReferenceSystem* mapCrs, const kcp_paint* paint,
                                 const char* text)
    : m_env(env),
      m_layer(layer),
      m_paint(paint),
      m_text(text && *text ? text : nullptr),
      m_mapping(env) {
    m_env.m_drawbuffers.partCount = 0;
    const KFeatureDataSet* dataSet = layer && mapCrs ? layer->getFeatureDataSet() : nullptr;
    m_source = dataSet ? dataSet->getCRS() : nullptr;
    if (m_source) m_target = mapCrs;
    if (m_target) {
        KCrsTransform* layerTransform = env.m_crstransform;
        if (layerTransform && layerTransform->getSource() == m_source &&
            layerTransform->getTarget() == m_target) {
            m_transform = layerTransform;
        } else {
            m_owntransform = std::make_unique<KCrsTransform>(m_source, m_target);
            m_transform = m_owntransform.get();
        }
    }
    const KViewTransform view = env.getView();
    if (view.isRotated()) {
        m_rotated = true;
        m_cos = std::cos(KViewRadians(view.rotation));
        m_sin = std::sin(KViewRadians(view.rotation));
    }
}

bool KFeatureDrawing::canDraw(const KPaintEnv* env) {
    return env && env->m_hdc && env->m_width > 0 && env->m_height > 0 &&
           std::isfinite(env->m_mapscale) && env->m_mapscale > 0.0;
}

void KFeatureDrawing::addPart(const double* x, const double* y, int n) {
    if (!x || !y || n <= 0) return;
    KDrawingBuffers& buffers = m_env.m_drawbuffers;
    try {
        if (buffers.parts.size() <= static_cast<std::size_t>(buffers.partCount)) {
            buffers.parts.resize(buffers.partCount + 1);
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    buffers.parts[buffers.partCount++] = KPreparedPart{x, y, n, false};
}

void KFeatureDrawing::drawPoints() {
    if (!prepare(PartKind::kPoint)) return;
    const KDrawingBuffers& buffers = m_env.m_drawbuffers;
    for (int p = 0; p < buffers.partCount; ++p) {
        const KPreparedPart& part = buffers.parts[p];
        for (int i = 0; i < part.n; ++i) {
            KDriver::paintPoint(&m_env, m_paint, m_text, m_layer, part.x[i], part.y[i]);
        }
    }
}

void KFeatureDrawing::drawLines() {
    if (!prepare(PartKind::kLine)) return;
    const KDrawingBuffers& buffers = m_env.m_drawbuffers;
    for (int p = 0; p < buffers.partCount; ++p) {
        const KPreparedPart& part = buffers.parts[p];
        if (part.n < 2 || part.degenerate) continue;
        drawLine(m_env, m_mapping, part.x, part.y, part.n, false, clipPlace(part), m_paint, m_text,
                 m_layer);
    }
}

void KFeatureDrawing::drawPolygon(const char* traceTag) {
    if (!prepare(PartKind::kRing)) return;
    // Asked once per feature, not for every ring: the trace is nearly always
    // off.
    if (traceTag && !KCPDebugWanted(traceTag)) traceTag = nullptr;
    // All fills first: the fill of a later ring would cover the outline of
    // an earlier one.
    fillRings(traceTag);
    const KDrawingBuffers& buffers = m_env.m_drawbuffers;
    for (int p = 0; p < buffers.partCount; ++p) {
        const KPreparedPart& part = buffers.parts[p];
        if (part.n < 3 || part.degenerate) continue;
        if (traceTag) KCPDebug(traceTag, "paintLine begin");
        drawLine(m_env, m_mapping, part.x, part.y, part.n, true, clipPlace(part), m_paint, nullptr,
                 m_layer);
        if (traceTag) KCPDebug(traceTag, "paintLine end");
    }
}

// The rings of one polygon gathered and filled together. A labelled ring
// is cut by an intersection with the view, which keeps the pieces of a ring
// that the view splits apart, so each piece gets its own label.
void KFeatureDrawing::fillRings(const char* traceTag) {
    const bool fills = m_paint && kcpBrushFills(m_paint->m_brush.get());
    if (!fills && !m_text) return;
    KScreenRings rings(m_env, m_mapping);
    const KDrawingBuffers& buffers = m_env.m_drawbuffers;
    for (int p = 0; p < buffers.partCount; ++p) {
        const KPreparedPart& part = buffers.parts[p];
        if (part.n < 3 || part.degenerate) continue;
        if (m_text) {
            if (traceTag) KCPDebug(traceTag, "paintPolygon begin");
            if (!intersectRingWithView(m_env, part.x, part.y, part.n, m_text, m_paint, m_layer,
                                       rings)) {
                clipRingToView(m_env, part.x, part.y, part.n, m_paint, m_text, m_layer, rings);
            }
            if (traceTag) KCPDebug(traceTag, "paintPolygon end");
        } else {
            if (traceTag) KCPDebug(traceTag, "paintPolygonSimple begin");
            clipRingToView(m_env, part.x, part.y, part.n, m_paint, m_text, m_layer, rings,
                           clipPlace(part));
            if (traceTag) KCPDebug(traceTag, "paintPolygonSimple endif");
        }
    }
    if (fills) rings.fill(m_paint);
}

// Where the part's box lies against the clip window, judged a pixel away
// from its edges (far beyond the clippers' tolerance): a box inside is kept
// whole by clipping, a box beside the window loses every vertex. Most parts
// of a view of the whole layer lie inside, most of a close view outside.
KClipPlace KFeatureDrawing::clipPlace(const KPreparedPart& part) const {
    const KRect& window = m_env.getClipRect();
    const double margin = m_env.m_mapscale;
    if (part.minx > window.m_left + margin && part.maxx < window.m_right - margin &&
        part.miny > window.m_bottom + margin && part.maxy < window.m_top - margin) {
        return KClipPlace::kInside;
    }
    if (part.maxx < window.m_left - margin || part.minx > window.m_right + margin ||
        part.maxy < window.m_bottom - margin || part.miny > window.m_top + margin) {
        return KClipPlace::kOutside;
    }
    return KClipPlace::kUnknown;
}

// Whether every vertex of the part lands on one pixel: its box does, since
// the pixel of a coordinate never falls as the coordinate rises. Such a
// part draws nothing: its screen line keeps one point, too few to stroke,
// and its screen ring too few to fill or label, wherever the clippers cut
// it. A view of a whole layer of many small features meets mostly these.
bool KFeatureDrawing::withinOnePixel(const KPreparedPart& part) const {
    int left = 0, top = 0, right = 0, bottom = 0;
    m_mapping.toPixel(part.minx, part.maxy, left, top);
    m_mapping.toPixel(part.maxx, part.miny, right, bottom);
    return left == right && top == bottom;
}

bool KFeatureDrawing::convertsVertices() const {
    return m_target || m_rotated;
}

// Converts the part's n vertices into outX and outY: to the map's system
// (the whole part in one call), then turned by the view rotation. Vertices
// the map's system cannot show are left out; answers how many remain.
int KFeatureDrawing::convertPart(const KPreparedPart& part, double* outX, double* outY) {
    std::copy(part.x, part.x + part.n, outX);
    std::copy(part.y, part.y + part.n, outY);
    int n = part.n;
    if (m_transform && m_transform->convert(outX, outY, n) > 0) n = dropLost(outX, outY, n);
    if (m_rotated) rotate(outX, outY, n);
    return n;
}

int KFeatureDrawing::dropLost(double* x, double* y, int n) {
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i])) continue;
        x[kept] = x[i];
        y[kept++] = y[i];
    }
    return kept;
}

void KFeatureDrawing::rotate(double* x, double* y, int n) const {
    for (int i = 0; i < n; ++i) {
        const double dx = x[i] - m_env.m_mapcenterx;
        const double dy = y[i] - m_env.m_mapcentery;
        x[i] = m_env.m_mapcenterx + m_cos * dx - m_sin * dy;
        y[i] = m_env.m_mapcentery + m_sin * dx + m_cos * dy;
    }
}

bool KFeatureDrawing::prepare(PartKind kind) {
    KDrawingBuffers& buffers = m_env.m_drawbuffers;
    const bool converts = convertsVertices();
    if (converts) {
        long long total = 0;
        for (int p = 0; p < buffers.partCount; ++p) total += buffers.parts[p].n;
        if (total > std::numeric_limits<int>::max()) return false;
        if (!m_env.reservePoints(static_cast<int>(total))) return false;
    }
    int offset = 0;
    for (int p = 0; p < buffers.partCount; ++p) {
        KPreparedPart& part = buffers.parts[p];
        if (converts) {
            double* outX = m_env.m_xbuf.data() + offset;
            double* outY = m_env.m_ybuf.data() + offset;
            const int kept = convertPart(part, outX, outY);
            offset += part.n;
            part.x = outX;
            part.y = outY;
            part.n = kept;
        }
        const PartMeasure measure = kind == PartKind::kRing
                                        ? measurePart<true>(part.x, part.y, part.n)
                                        : measureLine(part.x, part.y, part.n);
        if (!measure.finite) return false;
        part.minx = measure.minx;
        part.miny = measure.miny;
        part.maxx = measure.maxx;
        part.maxy = measure.maxy;
        if (kind == PartKind::kLine) part.degenerate = !measure.hasLength() || withinOnePixel(part);
        if (kind == PartKind::kRing) part.degenerate = !measure.hasArea() || withinOnePixel(part);
    }
    return true;
}
