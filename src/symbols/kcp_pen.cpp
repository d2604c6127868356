/*
 * Copies a pen's style, width and colour onto a fresh KObject base.
 */
#include "symbols/kcp_pen.h"

kcp_pen::kcp_pen() : KObject("kcp_pen") {}

kcp_pen::kcp_pen(const kcp_pen& other)
    : KObject("kcp_pen"), m_style(other.m_style), m_width(other.m_width), m_color(other.m_color) {}
