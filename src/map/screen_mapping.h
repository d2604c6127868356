#pragma once
// KScreenMapping: map points (already turned by the view rotation) to the
// surface's pixels, as every drawing operation converts them: the pixel
// whose top-left corner is at or before the point, each coordinate
// truncated toward zero.

#include "symbols/kcp_element.h"

class KPaintEnv;

class KScreenMapping {
public:
    // The view of the environment's current redraw.
    explicit KScreenMapping(const KPaintEnv& env);

    kcp_point toScreen(double x, double y) const;

    // Converts the n points into out (room for n), leaving out every point
    // that lands on the pixel of the point before it: the rasterizer gains
    // nothing from them. Answers the number written (1 for n points that
    // all share a pixel, 0 for none).
    int convertRun(const double* x, const double* y, int n, kcp_point* out) const;

private:
    double m_left;
    double m_top;
    double m_scale;
};
