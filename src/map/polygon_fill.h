#pragma once
// The fill of a polygon: its rings are cut to the view one by one, turned
// into screen rings and gathered, and the gathered rings are filled
// together by the even-odd rule, so a ring inside another (a hole) stays
// open. Each screen ring is labelled by itself as soon as it is made.

#include <algorithm>

#include "map/drawing_buffers.h"
#include "map/screen_mapping.h"

class KFeatureLayer;
class KPaintEnv;
class kcp_paint;

// The screen rings of one polygon, kept in the environment's drawing
// buffers until fill. Only one may be in use at a time.
class KScreenRings {
public:
    // Starts with no rings; mapping, when given, is the environment's
    // (KScreenMapping(env)), already made by the caller.
    explicit KScreenRings(KPaintEnv& env);
    KScreenRings(KPaintEnv& env, const KScreenMapping& mapping);

    // Adds the ring of n map points (at(i, x, y) gives point i; no closing
    // point) as a screen ring without repeated pixels. Answers the ring, or
    // none when fewer than 3 pixels remain or memory is short; count
    // receives its point count. The answer is valid until the next add.
    template <class Coordinates>
    const kcp_point* addRing(int n, Coordinates&& at, int& count);
    const kcp_point* addRing(const double* x, const double* y, int n, int& count);

    // Fills the rings gathered so far with the paint's brush.
    void fill(const kcp_paint* paint);

private:
    kcp_point* reserve(int n);
    const kcp_point* finishRing(int& count);

    KPaintEnv& m_env;
    KScreenMapping m_mapping;
};

// Cuts the ring of n map points with the environment's polygon clipper; the
// piece left, when it has more than 2 points, joins the rings and gets the
// polygon label. Nothing without a brush and without a text. place, when
// known, spares the clipper: a ring inside the clip window joins as it is
// (the clipper gives the same ring from another vertex: the same polygon),
// a ring outside it adds nothing (the clipper leaves nothing of it).
void clipRingToView(KPaintEnv& env, const double* x, const double* y, int n, const kcp_paint* paint,
                    const char* text, KFeatureLayer* layer, KScreenRings& rings,
                    KClipPlace place = KClipPlace::kUnknown);

// Intersects the ring of n map points with the view rectangle (GEOS): the
// exterior ring of every polygon of the result joins the rings and gets the
// polygon label; an empty result adds nothing. False when the intersection
// gives no result at all (no GEOS context, a ring GEOS refuses): the caller
// clips the ring by itself then.
bool intersectRingWithView(KPaintEnv& env, const double* x, const double* y, int n,
                           const char* text, const kcp_paint* paint, KFeatureLayer* layer,
                           KScreenRings& rings);

// ---- Template definition ----

template <class Coordinates>
const kcp_point* KScreenRings::addRing(int n, Coordinates&& at, int& count) {
    count = 0;
    if (n < 3) return nullptr;
    // Room is taken a slice at a time: a ring seen whole puts many vertices
    // on each pixel, so the buffer grows with the pixels kept.
    for (int start = 0; start < n; start += kScreenSlice) {
        const int end = std::min(n, start + kScreenSlice);
        kcp_point* out = reserve(count + (end - start));
        if (!out) {
            count = 0;
            return nullptr;
        }
        for (int i = start; i < end; ++i) {
            double x = 0.0, y = 0.0;
            at(i, x, y);
            int px = 0, py = 0;
            m_mapping.toPixel(x, y, px, py);
            if (count > 0 && out[count - 1].m_x == px && out[count - 1].m_y == py) continue;
            out[count].m_x = px;
            out[count].m_y = py;
            ++count;
        }
    }
    return finishRing(count);
}
