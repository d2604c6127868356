#pragma once
// kcp_brush: how areas are filled. The solid brush is the only kind.
//
// A brush whose alpha byte is 0 fills nothing; any other alpha paints
// opaquely (colours are never blended).

#include <cstdint>

#include "kcp/kobject.h"

class kcp_brush : public KObject {
public:
    ~kcp_brush() override = default;
    // 1 for a solid brush.
    virtual int getBrushType() const = 0;
    // A new copy, owned by the caller.
    virtual kcp_brush* clone() const = 0;

protected:
    explicit kcp_brush(const char* className) : KObject(className) {}
};

class kcp_solidbrush : public kcp_brush {
public:
    explicit kcp_solidbrush(std::uint32_t color = 0xff000000);
    ~kcp_solidbrush() override = default;
    int getBrushType() const override { return 1; }
    kcp_solidbrush* clone() const override;

    std::uint32_t m_color;  // 0xAABBGGRR
};

// True when the brush paints anything: it exists, is solid and its alpha is not 0.
bool kcpBrushFills(const kcp_brush* brush);
