#include "geometry/polygon_clip.h"

#include "geometry/geometry_tolerance.h"

KPolygonClip::KPolygonClip(double left, double top, double right, double bottom)
    : m_output(std::make_unique<KOutPut>()) {
    setWindow(left, top, right, bottom);
}

// The sides are built from the output backwards, each pointing at the one
// after it. Which side of each boundary is kept follows from the window's
// own orientation, so a window given with left and right (or top and
// bottom) swapped clips the same area.
void KPolygonClip::setWindow(double left, double top, double right, double bottom) {
    m_sides[3] =
        std::make_unique<KClipSide>(bottom, false, geomGreater(top, bottom), m_output.get());
    m_sides[2] = std::make_unique<KClipSide>(left, true, geomLess(left, right), m_sides[3].get());
    m_sides[1] = std::make_unique<KClipSide>(top, false, geomLess(top, bottom), m_sides[2].get());
    m_sides[0] =
        std::make_unique<KClipSide>(right, true, geomGreater(left, right), m_sides[1].get());
}

void KPolygonClip::clip(int n, const double* x, const double* y) {
    m_output->reset();
    for (auto& side : m_sides) side->reset();
    for (int i = 0; i < n; ++i) m_sides[0]->addPoint(x[i], y[i]);
    m_sides[0]->close();
}
