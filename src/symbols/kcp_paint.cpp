/*
 * Gives each paint its own pen, brush, font and point style, as defaults or as copies, so changing
 * one paint leaves its copies alone.
 */
#include "symbols/kcp_paint.h"

kcp_paint::kcp_paint()
    : KObject("kcp_paint"),
      m_pen(new kcp_pen()),
      m_brush(new kcp_solidbrush(0xff000000)),
      m_font(new kcp_font("Arial")),
      m_pointstyle(new kcp_pointstyle()) {}

// The brush is copied through its virtual clone because only its base class is known here; the
// other parts use their copy constructors.
kcp_paint::kcp_paint(const kcp_pen* pen, const kcp_brush* brush, const kcp_font* font,
                     const kcp_pointstyle* pointstyle)
    : KObject("kcp_paint"),
      m_pen(pen ? new kcp_pen(*pen) : nullptr),
      m_brush(brush ? brush->clone() : nullptr),
      m_font(font ? new kcp_font(*font) : nullptr),
      m_pointstyle(pointstyle ? new kcp_pointstyle(*pointstyle) : nullptr) {}

kcp_paint::kcp_paint(const kcp_paint& other)
    : kcp_paint(other.m_pen.get(), other.m_brush.get(), other.m_font.get(),
                other.m_pointstyle.get()) {}

kcp_font* kcp_paint::setFont(const kcp_font& font) {
    kcp_font* old = m_font.detach();
    m_font.reset(new kcp_font(font));
    return old;
}
