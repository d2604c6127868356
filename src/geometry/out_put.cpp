#include "geometry/out_put.h"

#include <cmath>

void KOutPut::addPoint(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (m_count == m_capacity) grow();
    m_x[m_count] = x;
    m_y[m_count] = y;
    ++m_count;
}

// Grows to exactly the new count; std::vector keeps spare room behind that
// size, so a long ring does not reallocate at every point.
void KOutPut::grow() {
    m_capacity = m_count + 1;
    m_x.resize(m_capacity);
    m_y.resize(m_capacity);
}
