#include "map/polygon_fill.h"

#include <new>

#include "kcp/kcp_error.h"
#include "map/feature_layer.h"
#include "map/geos_context.h"
#include "map/label_placement.h"
#include "map/paint_env.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

namespace {

constexpr const char* kSimpleTag = "KDriver::paintPolygonSimple";

// The polygon label of one screen ring, when the feature is labelled.
void labelRing(KFeatureLayer* layer, const kcp_point* ring, int count, const char* text,
               const kcp_paint* paint) {
    if (!ring || !text || !layer) return;
    placePolygonLabel(layer->getLabelCache(), ring, count, text, paint);
}

// GEOS objects of one intersection, destroyed on every way out.
class GeosGeometry {
public:
    GeosGeometry(GEOSContextHandle_t context, GEOSGeometry* geometry)
        : m_context(context), m_geometry(geometry) {}
    ~GeosGeometry() {
        if (m_geometry) GEOSGeom_destroy_r(m_context, m_geometry);
    }
    GeosGeometry(const GeosGeometry&) = delete;
    GeosGeometry& operator=(const GeosGeometry&) = delete;

    GEOSGeometry* get() const { return m_geometry; }

private:
    GEOSContextHandle_t m_context;
    GEOSGeometry* m_geometry;
};

// The polygon of the ring, closed by its first point again; none when GEOS
// refuses it.
GEOSGeometry* ringPolygon(GEOSContextHandle_t context, const double* x, const double* y, int n) {
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, n + 1, 2);
    if (!sequence) return nullptr;
    for (int i = 0; i <= n; ++i) {
        const int at = i < n ? i : 0;
        if (!GEOSCoordSeq_setXY_r(context, sequence, i, x[at], y[at])) {
            GEOSCoordSeq_destroy_r(context, sequence);
            return nullptr;
        }
    }
    GEOSGeometry* ring = GEOSGeom_createLinearRing_r(context, sequence);
    if (!ring) return nullptr;
    return GEOSGeom_createPolygon_r(context, ring, nullptr, 0);
}

// The view rectangle, corners in the order the engine has always given.
GEOSGeometry* viewPolygon(GEOSContextHandle_t context, const KRect& view) {
    const double x[5] = {view.m_left, view.m_left, view.m_right, view.m_right, view.m_left};
    const double y[5] = {view.m_bottom, view.m_top, view.m_top, view.m_bottom, view.m_bottom};
    return ringPolygon(context, x, y, 4);
}

// Adds the exterior ring of one polygon of the result (its closing point
// left out) and labels it.
void addExteriorRing(GEOSContextHandle_t context, const GEOSGeometry* polygon, const char* text,
                     const kcp_paint* paint, KFeatureLayer* layer, KScreenRings& rings) {
    const GEOSGeometry* exterior = GEOSGetExteriorRing_r(context, polygon);
    const GEOSCoordSequence* sequence =
        exterior ? GEOSGeom_getCoordSeq_r(context, exterior) : nullptr;
    unsigned int size = 0;
    if (!sequence || !GEOSCoordSeq_getSize_r(context, sequence, &size) || size < 4) return;
    int count = 0;
    const kcp_point* ring = rings.addRing(
        static_cast<int>(size) - 1,
        [&](int i, double& x, double& y) { GEOSCoordSeq_getXY_r(context, sequence, i, &x, &y); },
        count);
    labelRing(layer, ring, count, text, paint);
}

// Every polygon of an intersection result: a polygon, or the members of a
// multipolygon (or of a collection, where the intersection touches the view
// along a line as well).
void addResultPolygons(GEOSContextHandle_t context, const GEOSGeometry* result, const char* text,
                       const kcp_paint* paint, KFeatureLayer* layer, KScreenRings& rings) {
    const int type = GEOSGeomTypeId_r(context, result);
    if (type == GEOS_POLYGON) {
        if (!GEOSisEmpty_r(context, result)) {
            addExteriorRing(context, result, text, paint, layer, rings);
        }
        return;
    }
    if (type != GEOS_MULTIPOLYGON && type != GEOS_GEOMETRYCOLLECTION) return;
    const int members = GEOSGetNumGeometries_r(context, result);
    for (int i = 0; i < members; ++i) {
        const GEOSGeometry* member = GEOSGetGeometryN_r(context, result, i);
        if (member && GEOSGeomTypeId_r(context, member) == GEOS_POLYGON &&
            !GEOSisEmpty_r(context, member)) {
            addExteriorRing(context, member, text, paint, layer, rings);
        }
    }
}

}  // namespace

KScreenRings::KScreenRings(KPaintEnv& env) : KScreenRings(env, KScreenMapping(env)) {}

KScreenRings::KScreenRings(KPaintEnv& env, const KScreenMapping& mapping)
    : m_env(env), m_mapping(mapping) {
    m_env.m_drawbuffers.ringPointCount = 0;
    m_env.m_drawbuffers.ringCount = 0;
}

const kcp_point* KScreenRings::addRing(const double* x, const double* y, int n, int& count) {
    count = 0;
    if (n < 3) return nullptr;
    // As the general form, with the vertices converted a run at a time.
    for (int start = 0; start < n; start += kScreenSlice) {
        const int slice = std::min(kScreenSlice, n - start);
        kcp_point* out = reserve(count + slice);
        if (!out) {
            count = 0;
            return nullptr;
        }
        count = m_mapping.continueRun(x + start, y + start, slice, out, count);
    }
    return finishRing(count);
}

void KScreenRings::fill(const kcp_paint* paint) {
    const KDrawingBuffers& buffers = m_env.m_drawbuffers;
    if (buffers.ringCount == 0 || !m_env.m_hdc) return;
    fillPolygonRings(paint, m_env.m_hdc, buffers.ringCount, buffers.ringCounts.data(),
                     buffers.ringPoints.data());
}

// Room for n more points after the rings already gathered; none when the
// memory cannot be had.
kcp_point* KScreenRings::reserve(int n) {
    KDrawingBuffers& buffers = m_env.m_drawbuffers;
    const std::size_t needed = static_cast<std::size_t>(buffers.ringPointCount) + n;
    try {
        if (buffers.ringPoints.size() < needed) buffers.ringPoints.resize(needed);
        if (buffers.ringCounts.size() <= static_cast<std::size_t>(buffers.ringCount)) {
            buffers.ringCounts.resize(buffers.ringCount + 1);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return buffers.ringPoints.data() + buffers.ringPointCount;
}

// Keeps the ring just written when it still encloses pixels: a closing
// point equal to the first is dropped, and fewer than 3 points are no area.
const kcp_point* KScreenRings::finishRing(int& count) {
    KDrawingBuffers& buffers = m_env.m_drawbuffers;
    kcp_point* ring = buffers.ringPoints.data() + buffers.ringPointCount;
    if (count > 1 && ring[count - 1].m_x == ring[0].m_x && ring[count - 1].m_y == ring[0].m_y) {
        --count;
    }
    if (count < 3) {
        count = 0;
        return nullptr;
    }
    buffers.ringCounts[buffers.ringCount++] = count;
    buffers.ringPointCount += count;
    return ring;
}

void clipRingToView(KPaintEnv& env, const double* x, const double* y, int n, const kcp_paint* paint,
                    const char* text, KFeatureLayer* layer, KScreenRings& rings, KClipPlace place) {
    // Asked once: this runs for every ring of every polygon.
    const bool trace = KCPDebugWanted(kSimpleTag);
    if (trace) KCPDebug(kSimpleTag, "begin");
    KPolygonClip* clipper = env.getPolygonClip();
    const bool fills = paint && kcpBrushFills(paint->m_brush.get());
    if (clipper && n > 2 && (fills || text) && place != KClipPlace::kOutside) {
        int count = 0;
        const kcp_point* ring = nullptr;
        if (place == KClipPlace::kInside) {
            ring = rings.addRing(x, y, n, count);
        } else {
            clipper->clip(n, x, y);
            ring = rings.addRing(clipper->getX(), clipper->getY(), clipper->getCount(), count);
        }
        labelRing(layer, ring, count, text, paint);
    }
    if (trace) KCPDebug(kSimpleTag, "end");
}

bool intersectRingWithView(KPaintEnv& env, const double* x, const double* y, int n,
                           const char* text, const kcp_paint* paint, KFeatureLayer* layer,
                           KScreenRings& rings) {
    GEOSContextHandle_t context = KGetGeosContext();
    if (!context || n < 3) return false;
    GeosGeometry ring(context, ringPolygon(context, x, y, n));
    GeosGeometry view(context, viewPolygon(context, env.getMapBounds()));
    if (!ring.get() || !view.get()) return false;
    GeosGeometry result(context, GEOSIntersection_r(context, ring.get(), view.get()));
    if (!result.get()) return false;
    addResultPolygons(context, result.get(), text, paint, layer, rings);
    return true;
}
