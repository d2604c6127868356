#include "geometry/line_equation.h"

#include <cmath>

namespace {
constexpr double kParallel = 1e-10;
}

KLineEquation lineThrough(double x1, double y1, double x2, double y2) {
    KLineEquation line{y2 - y1, x1 - x2, x2 * y1 - x1 * y2};
    if (line.m_a < 0) line = KLineEquation{-line.m_a, -line.m_b, -line.m_c};
    return line;
}

bool intersectLines(const KLineEquation& first, const KLineEquation& second, double* x, double* y) {
    const double det = first.m_a * second.m_b - first.m_b * second.m_a;
    if (std::fabs(det) < kParallel) return false;
    *x = (first.m_b * second.m_c - second.m_b * first.m_c) / det;
    *y = (second.m_a * first.m_c - first.m_a * second.m_c) / det;
    return true;
}
