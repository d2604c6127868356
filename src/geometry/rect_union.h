#pragma once
// The smallest rectangle that holds both: the extent of several layers.

#include <algorithm>

#include "geometry/rect.h"

inline void KIncludeRect(KRect& all, const KRect& other) {
    all.m_left = std::min(all.m_left, other.m_left);
    all.m_bottom = std::min(all.m_bottom, other.m_bottom);
    all.m_right = std::max(all.m_right, other.m_right);
    all.m_top = std::max(all.m_top, other.m_top);
}
