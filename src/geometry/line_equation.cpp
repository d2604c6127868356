#include "geometry/line_equation.h"

#include <cmath>

namespace {
// The sine of the angle between two lines below which they count as
// parallel. The determinant is the product of the two normals' lengths and
// that sine; comparing it with the lengths keeps the test free of scale, so
// a segment a ten-millionth of a unit long still crosses a window edge.
constexpr double kParallel = 1e-10;
}

KLineEquation lineThrough(double x1, double y1, double x2, double y2) {
    KLineEquation line{y2 - y1, x1 - x2, x2 * y1 - x1 * y2};
    if (line.m_a < 0) line = KLineEquation{-line.m_a, -line.m_b, -line.m_c};
    return line;
}

bool intersectLines(const KLineEquation& first, const KLineEquation& second, double* x, double* y) {
    const double det = first.m_a * second.m_b - first.m_b * second.m_a;
    const double lengths =
        std::hypot(first.m_a, first.m_b) * std::hypot(second.m_a, second.m_b);
    if (!(std::fabs(det) >= kParallel * lengths) || lengths == 0.0) return false;
    *x = (first.m_b * second.m_c - second.m_b * first.m_c) / det;
    *y = (second.m_a * first.m_c - first.m_a * second.m_c) / det;
    return true;
}
