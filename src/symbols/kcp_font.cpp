/*
 * Copies a font by constructing from its name and then taking over the remaining attributes.
 */
#include "symbols/kcp_font.h"

kcp_font::kcp_font(const char* name) : KObject("kcp_font"), m_name(name ? name : "") {}

kcp_font::kcp_font(const kcp_font& other) : kcp_font(other.m_name.c_str()) {
    m_size = other.m_size;
    m_color = other.m_color;
    m_underline = other.m_underline;
}
