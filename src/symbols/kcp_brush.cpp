/*
 * Copies solid brushes and decides whether a brush paints, judging only by the top byte of its
 * colour.
 */
#include "symbols/kcp_brush.h"

kcp_solidbrush::kcp_solidbrush(std::uint32_t color) : kcp_brush("kcp_solidbrush"), m_color(color) {}

kcp_solidbrush* kcp_solidbrush::clone() const {
    return new kcp_solidbrush(m_color);
}

bool kcpBrushFills(const kcp_brush* brush) {
    if (!brush || brush->getBrushType() != 1) return false;
    // 0x00ffffff shifts down to 0 and fills nothing; 0x01000000 gives 1 and fills.
    return (static_cast<const kcp_solidbrush*>(brush)->m_color >> 24) != 0;
}
