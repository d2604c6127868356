#include "symbol_editor/paint_parts.h"

#include "symbols/kcp_paint.h"

kcp_pen& EditablePen(kcp_paint& paint) {
    if (!paint.m_pen) paint.m_pen.reset(new kcp_pen());
    return *paint.m_pen;
}

kcp_solidbrush& EditableBrush(kcp_paint& paint) {
    // A brush of another type is replaced too, and its settings are lost; the static_cast below
    // depends on this check.
    if (!paint.m_brush || paint.m_brush->getBrushType() != 1) {
        paint.m_brush.reset(new kcp_solidbrush());
    }
    return static_cast<kcp_solidbrush&>(*paint.m_brush);
}

std::uint32_t PenColorOf(const kcp_paint& paint) {
    return paint.m_pen ? paint.m_pen->m_color : 0;
}

int PenWidthOf(const kcp_paint& paint) {
    return paint.m_pen ? paint.m_pen->m_width : 0;
}

std::uint32_t BrushColorOf(const kcp_paint& paint) {
    if (!paint.m_brush || paint.m_brush->getBrushType() != 1) return 0;
    return static_cast<const kcp_solidbrush&>(*paint.m_brush).m_color;
}

std::uint32_t EditablePenColor(const kcp_paint& paint) {
    return paint.m_pen ? paint.m_pen->m_color : kcp_pen().m_color;
}

std::uint32_t EditableBrushColor(const kcp_paint& paint) {
    // The default colour stands in only for a missing brush; one of another type gives 0.
    return paint.m_brush ? BrushColorOf(paint) : kcp_solidbrush().m_color;
}

kcp_pointsymbol* FirstPointSymbol(const kcp_paint& paint) {
    if (!paint.m_pointstyle || paint.m_pointstyle->m_symbols.empty()) return nullptr;
    return paint.m_pointstyle->m_symbols.front().get();
}

void ReplaceFirstPointSymbol(kcp_paint& paint, const kcp_pointsymbol& symbol) {
    if (!paint.m_pointstyle) {
        paint.m_pointstyle.reset(new kcp_pointstyle());
        // The style starts empty, so the next branch adds the symbol as its only one.
        paint.m_pointstyle->clearSymbols();
    }
    if (paint.m_pointstyle->m_symbols.empty()) {
        paint.m_pointstyle->addSymbol(symbol);
        return;
    }
    const KRef<kcp_pointsymbol> replaced(paint.m_pointstyle->setSymbol(symbol));
}
