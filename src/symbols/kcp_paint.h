#pragma once
// kcp_paint: everything one symbol class of a render needs to draw a
// feature: the pen for lines and outlines, the brush for fills, the font for
// labels and the point style for point features. Each part is the paint's
// own copy; a paint may lack any part (a paint read without a brush fills
// nothing).

#include "kcp/kref.h"
#include "symbols/kcp_brush.h"
#include "symbols/kcp_font.h"
#include "symbols/kcp_pen.h"
#include "symbols/kcp_pointstyle.h"

class kcp_paint : public KObject {
public:
    // Solid black pen of width 1, opaque black solid brush, black "Arial"
    // of size 12 and a point style of one red ellipse.
    kcp_paint();
    // Stores a copy of each part given; a null part stays absent.
    kcp_paint(const kcp_pen* pen, const kcp_brush* brush, const kcp_font* font,
              const kcp_pointstyle* pointstyle);
    kcp_paint(const kcp_paint& other);
    ~kcp_paint() override = default;

    // Stores a copy of the font and hands the old one back, owned by the
    // caller (wrap it in a KRef).
    kcp_font* setFont(const kcp_font& font);

    KRef<kcp_pen> m_pen;
    KRef<kcp_brush> m_brush;
    KRef<kcp_font> m_font;
    KRef<kcp_pointstyle> m_pointstyle;
};
