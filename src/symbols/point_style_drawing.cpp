/*
 * Draws the symbols of a paint's point style at one screen point. The entry point at the end adds
 * each symbol's offset to the point and passes the result to the drawer for its kind: shape,
 * bitmap or glyph. Shapes are stored relative to the anchor, so their coordinates are moved by
 * that result, and their colours come from the symbol or the paint. Pixel sums go through one
 * clamping helper, and moved line and polygon points live in a buffer that is reused per thread.
 */
#include "symbols/point_style_drawing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

namespace {

// Coordinates and offsets come from documents: sums are kept within +/- 2^30
// (where the engine pins far-off pixels) instead of overflowing.
int shift(int value, int offset) {
    // The sum is formed in 64 bits, where two ints cannot overflow, and then clamped: 2147483647 +
    // 1 becomes 1073741824. The clamp applies even when the offset is 0.
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(std::int64_t{value} + offset, -kLimit, kLimit));
}

// Offset points of line and polygon elements; grown once, reused by every
// symbol drawn on the drawing thread.
std::vector<kcp_point>& offsetPointBuffer() {
    // One buffer per thread, so threads cannot overwrite each other's points, but a later call on
    // the same thread reuses the storage.
    thread_local std::vector<kcp_point> buffer;
    return buffer;
}

// The element's points moved by (dx, dy); none for an element without points.
const kcp_point* offsetPoints(const kcp_line& line, int dx, int dy) {
    const int n = line.getPointNum();
    if (n == 0) return nullptr;
    std::vector<kcp_point>& buffer = offsetPointBuffer();
    // The buffer grows but does not shrink, so it may hold stale points beyond n; callers must
    // pass the line's own point count along with the pointer. The pointer is good only until the
    // next call on this thread, which may overwrite or move the points.
    if (buffer.size() < static_cast<std::size_t>(n)) buffer.resize(n);
    for (int i = 0; i < n; ++i) {
        buffer[i].m_x = shift(line.m_points[i].m_x, dx);
        buffer[i].m_y = shift(line.m_points[i].m_y, dy);
    }
    return buffer.data();
}

// Uses the paint's pen colour unless the symbol locks its own. Without a pen the symbol's colour
// still applies, whereas a missing brush means no fill in fillColorOf.
std::uint32_t lineColorOf(const kcp_pointsymbolelement& symbol, const kcp_paint* paint) {
    if (symbol.m_lockcolor || !paint || !paint->m_pen) return symbol.m_linecolor;
    return paint->m_pen->m_color;
}

// 0 (no fill) when neither the symbol locks its colour nor the paint has a
// solid brush.
std::uint32_t fillColorOf(const kcp_pointsymbolelement& symbol, const kcp_paint* paint) {
    if (symbol.m_lockcolor) return symbol.m_fillcolor;
    const kcp_brush* brush = paint ? paint->m_brush.get() : nullptr;
    if (!brush || brush->getBrushType() != 1) return 0;
    return static_cast<const kcp_solidbrush*>(brush)->m_color;
}

// Here dx and dy are the anchor with the symbol's offset already added, not a small displacement.
// The casts rely on getElementType matching the element's class, so a new element class needs its
// own code and case.
void drawElementSymbol(KSurfaceContext* dc, const kcp_paint* paint,
                       const kcp_pointsymbolelement& symbol, int dx, int dy) {
    const kcp_element* element = symbol.m_element.get();
    if (!element) return;
    switch (element->getElementType()) {
        case KCP_ELEMENT_LINE: {
            const auto& line = static_cast<const kcp_line&>(*element);
            drawPolylinePen(dc, line.getPointNum(), offsetPoints(line, dx, dy), KCP_PEN_SOLID,
                            symbol.m_width, lineColorOf(symbol, paint));
            break;
        }
        case KCP_ELEMENT_POLYGON: {
            const auto& ring = static_cast<const kcp_polygon&>(*element);
            drawPolygonFill(dc, ring.getPointNum(), offsetPoints(ring, dx, dy),
                            fillColorOf(symbol, paint));
            break;
        }
        case KCP_ELEMENT_ELLIPTICAL: {
            const auto& ellipse = static_cast<const kcp_elliptical&>(*element);
            const int cx = shift(ellipse.m_x, dx);
            const int cy = shift(ellipse.m_y, dy);
            // Halving first keeps the box symmetric about the centre: a 10 by 10 ellipse at 0,0
            // drawn at anchor 100,50 spans 95,45 to 105,55. A width of 11 also halves to 5 and
            // gives the same horizontal span.
            const int halfWidth = ellipse.m_width / 2;
            const int halfHeight = ellipse.m_height / 2;
            drawEllipse(dc, shift(cx, -halfWidth), shift(cy, -halfHeight), shift(cx, halfWidth),
                        shift(cy, halfHeight), fillColorOf(symbol, paint));
            break;
        }
        case KCP_ELEMENT_RECT: {
            const auto& rect = static_cast<const kcp_rect&>(*element);
            drawRectangle(dc, shift(rect.m_left, dx), shift(rect.m_top, dy),
                          shift(rect.m_right, dx), shift(rect.m_bottom, dy),
                          fillColorOf(symbol, paint));
            break;
        }
        // Point elements and the base type 0 have no case and draw nothing.
        default:
            break;
    }
}

void drawBitmapSymbol(KSurfaceContext* dc, const kcp_pointsymbolbmp& symbol, int x, int y) {
    const KSurfaceBitmap* bitmap = symbol.m_bitmap.get();
    if (!bitmap) return;
    const KPixelSize size = getBitmapSize(bitmap);
    // Integer halves centre the bitmap on the anchor; an odd side loses its
    // last pixel to the stretch.
    const int halfWidth = size.width / 2;
    // A 32 by 32 bitmap at 100,100 gets a destination starting at 84,84 that is 32 by 32, so it is
    // drawn unscaled.
    const int halfHeight = size.height / 2;
    const KPixelBox source{0, 0, size.width, size.height};
    const KPixelBox destination{shift(x, -halfWidth), shift(y, -halfHeight), 2 * halfWidth,
                                2 * halfHeight};
    // Only the file-backed class carries a transparent colour; other bitmap symbols give a null
    // pointer here and are stretched whole.
    const auto* file = dynamic_cast<const kcp_pointsymbolbmpfile*>(&symbol);
    if (file && file->m_hasalphacolor) {
        transparentBitmap(dc, bitmap, source, destination, file->m_alphacolor);
    } else {
        stretchBitmap(dc, bitmap, source, destination);
    }
}

// The character code as text in the engine's narrow encoding (UTF-8).
std::string characterText(int code) {
    std::string text;
    const auto c = static_cast<unsigned>(code);
    // Zero, negative codes, codes above the Unicode range and surrogates have no UTF-8 form; the
    // empty result tells the caller to draw nothing.
    if (code <= 0 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte holds the bits above the low six, and the next byte holds those six: 0xe9
        // becomes 0xc3 0xa9.
        text += static_cast<char>(0xc0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20ac becomes 0xe2 0x82 0xac.
        text += static_cast<char>(0xe0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        // Four bytes carry 3, 6, 6 and 6 bits: 0x1f600 becomes 0xf0 0x9f 0x98 0x80.
        text += static_cast<char>(0xf0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    }
    return text;
}

void drawGlyphSymbol(KSurfaceContext* dc, const kcp_pointsymbolfont& symbol, int x, int y) {
    const kcp_font* font = symbol.m_font.get();
    const std::string text = characterText(symbol.m_charcode);
    // Checked before measuring, so neither a missing font nor an empty text reaches the text
    // functions.
    if (!font || text.empty()) return;
    const KPixelSize size = measureTextFont(font, text.c_str());
    // Moves the text back by half its measured size to centre it: a 9 by 16 glyph at 100,50 is
    // placed at 96,42, since the odd half is cut towards zero.
    drawTextFont(dc, text.c_str(), shift(x, -size.width / 2), shift(y, -size.height / 2), 0, font);
}

}  // namespace

void drawPointStyle(KSurfaceContext* dc, const kcp_paint* paint, const kcp_point& point) {
    if (!dc || !paint || !paint->m_pointstyle) return;
    // Symbols are drawn in list order, so later ones cover earlier ones where they overlap.
    for (const KRef<kcp_pointsymbol>& held : paint->m_pointstyle->m_symbols) {
        const kcp_pointsymbol* symbol = held.get();
        if (!symbol) continue;
        const int x = shift(point.m_x, symbol->m_offsetx);
        const int y = shift(point.m_y, symbol->m_offsety);
        // The type code selects the static cast, so a class must answer the code of the branch it
        // can be cast to. Each bitmap class answers KCP_SYMBOL_BITMAP, and drawBitmapSymbol tells
        // them apart itself.
        switch (symbol->getSymbolType()) {
            case KCP_SYMBOL_ELEMENT:
                drawElementSymbol(dc, paint, static_cast<const kcp_pointsymbolelement&>(*symbol), x,
                                  y);
                break;
            case KCP_SYMBOL_BITMAP:
                drawBitmapSymbol(dc, static_cast<const kcp_pointsymbolbmp&>(*symbol), x, y);
                break;
            case KCP_SYMBOL_FONT:
                drawGlyphSymbol(dc, static_cast<const kcp_pointsymbolfont&>(*symbol), x, y);
                break;
            default:
                break;
        }
    }
}
