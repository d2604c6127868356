#pragma once
// KPolygonClip: clips a ring to the clip window for filling.
//
// A Sutherland-Hodgman pipeline: four KClipSide stages (right, top, left,
// bottom for a normal window) stream the ring into a KOutPut. Each stage
// passes its first point on last, so a ring wholly inside the window comes
// out in the same cyclic order but starting with its fifth point.

#include <array>
#include <memory>

#include "geometry/clip_side.h"
#include "geometry/out_put.h"

class KPolygonClip {
public:
    // The window as left, top, right, bottom (as the KRect constructor).
    KPolygonClip(double left, double top, double right, double bottom);

    // Re-targets the clipper; the output arrays are kept for reuse.
    void setWindow(double left, double top, double right, double bottom);

    // Clips the ring of n points. A closing point equal to the first is an
    // ordinary vertex here, so such a ring comes back with that vertex twice.
    // The result (first point not repeated) is read with getCount, getX and
    // getY until the next clip.
    void clip(int n, const double* x, const double* y);

    int getCount() const { return m_output->getCount(); }
    const double* getX() const { return m_output->getX(); }
    const double* getY() const { return m_output->getY(); }

private:
    std::unique_ptr<KOutPut> m_output;
    // In pipeline order: m_sides[0] receives the ring, m_sides[3] feeds the
    // output.
    std::array<std::unique_ptr<KClipSide>, 4> m_sides;
};
