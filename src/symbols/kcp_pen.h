#pragma once
// kcp_pen: how lines and outlines are stroked.

#include <cstdint>

#include "kcp/kobject.h"

// Pen style codes of the engine (the paint surface maps them to its own).
enum { KCP_PEN_SOLID = 1, KCP_PEN_DASH = 2 };

class kcp_pen : public KObject {
public:
    kcp_pen();
    kcp_pen(const kcp_pen& other);
    ~kcp_pen() override = default;

    int m_style = KCP_PEN_SOLID;
    int m_width = 1;                     // pixels, independent of the map scale
    std::uint32_t m_color = 0xff000000;  // 0xAABBGGRR, red in the lowest byte
};
