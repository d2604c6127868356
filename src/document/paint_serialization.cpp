/*
 * Moves a paint between memory and its XML element, with a write and a read helper for each part.
 * Writing goes through the parts in a fixed order and skips null ones; reading finds children by
 * name, so their order in the document does not matter. A read helper fills a newly made part and
 * then puts it into the paint, so defaults come from the new part or a constant, never from what
 * the paint held before. Point symbols are passed on to writePointSymbol and readPointSymbol.
 */
#include "document/paint_serialization.h"

#include <tinyxml2.h>

#include <string>

#include "document/document_text_p.h"
#include "document/point_symbol_serialization_p.h"
#include "kcp/kref.h"
#include "symbols/kcp_paint.h"

using tinyxml2::XMLElement;

namespace {

void writePen(const kcp_pen& pen, XMLElement* paint) {
    XMLElement* element = paint->InsertNewChildElement("PEN");
    // Any other style writes no STYLE, and such a pen reads back with the style a new kcp_pen has.
    if (pen.m_style == KCP_PEN_SOLID) element->SetAttribute("STYLE", "SOLID");
    if (pen.m_style == KCP_PEN_DASH) element->SetAttribute("STYLE", "DASH");
    element->SetAttribute("WIDTH", kdoc::formatInt(pen.m_width).c_str());
    element->SetAttribute("COLOR", kdoc::formatColor(pen.m_color).c_str());
}

void writeBrush(const kcp_brush& brush, XMLElement* paint) {
    // Type 1 is what makes the cast to kcp_solidbrush below valid.
    if (brush.getBrushType() != 1) return;
    XMLElement* element = paint->InsertNewChildElement("BRUSH");
    // The spelling is the document format's own.
    element->SetAttribute("TYPE", "SOILDBRUSH");
    element->SetAttribute(
        "COLOR", kdoc::formatColor(static_cast<const kcp_solidbrush&>(brush).m_color).c_str());
}

void writeFont(const kcp_font& font, XMLElement* paint) {
    XMLElement* element = paint->InsertNewChildElement("FONT");
    element->SetAttribute("NAME", font.m_name.c_str());
    element->SetAttribute("SIZE", kdoc::formatInt(font.m_size).c_str());
    element->SetAttribute("COLOR", kdoc::formatColor(font.m_color).c_str());
    element->SetAttribute("UNDERLINE", kdoc::flagText(font.m_underline != 0));
}

void writePointStyle(const kcp_pointstyle& style, XMLElement* paint) {
    XMLElement* element = paint->InsertNewChildElement("POINTSTYLE");
    for (int i = 0; i < style.getSymbolNum(); ++i) {
        if (!style.m_symbols[i]) continue;
        // Numbers follow the slot, not the count written: with the second of three slots empty,
        // the names end in 1 and 3. Reading ignores the names, so the gap closes there.
        const std::string name = kdoc::numberedName("SYMBOL", i + 1);
        writePointSymbol(*style.m_symbols[i], element->InsertNewChildElement(name.c_str()));
    }
}

void readPen(const XMLElement* element, kcp_paint* paint) {
    kcp_pen pen;
    const char* style = element->Attribute("STYLE");
    if (kdoc::isText(style, "SOLID")) pen.m_style = KCP_PEN_SOLID;
    if (kdoc::isText(style, "DASH")) pen.m_style = KCP_PEN_DASH;
    pen.m_width = kdoc::parseInt(element->Attribute("WIDTH")).value_or(1);
    pen.m_color = kdoc::parseColor(element->Attribute("COLOR")).value_or(pen.m_color);
    paint->m_pen.reset(new kcp_pen(pen));
}

// Three outcomes: no element clears the brush, an element of another TYPE leaves the present one,
// and a solid one replaces it. The caller therefore passes the lookup's result on without testing
// it.
void readBrush(const XMLElement* element, kcp_paint* paint) {
    if (!element) {
        paint->m_brush.reset();
        return;
    }
    if (!kdoc::isText(element->Attribute("TYPE"), "SOILDBRUSH")) return;
    auto* brush = new kcp_solidbrush();
    brush->m_color = kdoc::parseColor(element->Attribute("COLOR")).value_or(brush->m_color);
    paint->m_brush.reset(brush);
}

void readFont(const XMLElement* element, kcp_paint* paint) {
    const char* face = element->Attribute("NAME");
    kcp_font font(face ? face : kdoc::kDefaultFace);
    font.m_size = kdoc::parseInt(element->Attribute("SIZE")).value_or(12);
    font.m_color = kdoc::parseColor(element->Attribute("COLOR")).value_or(font.m_color);
    font.m_underline = kdoc::isTrueText(element->Attribute("UNDERLINE")) ? 1 : 0;
    // setFont hands back the font it replaced; the KRef takes it so that it is released here.
    const KRef<kcp_font> old(paint->setFont(font));
}

// The first symbol read takes the place of the new style's default symbol;
// the others follow it.
void readPointStyle(const XMLElement* element, kcp_paint* paint) {
    kcp_pointstyle style;
    bool first = true;
    for (const XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const KRef<kcp_pointsymbol> symbol(readPointSymbol(child));
        // Skipped before the test of first, so the first readable symbol, not the first child,
        // replaces the default. If the first of three children is unreadable, the second replaces
        // it and the third is added; if none is readable, the default stays.
        if (!symbol) continue;
        if (first) {
            const KRef<kcp_pointsymbol> replaced(style.setSymbol(*symbol));
            first = false;
        } else {
            style.addSymbol(*symbol);
        }
    }
    paint->m_pointstyle.reset(new kcp_pointstyle(style));
}

}  // namespace

void writePaint(const kcp_paint* paint, XMLElement* element) {
    if (!paint || !element) return;
    if (paint->m_pen) writePen(*paint->m_pen, element);
    if (paint->m_brush) writeBrush(*paint->m_brush, element);
    if (paint->m_font) writeFont(*paint->m_font, element);
    if (paint->m_pointstyle) writePointStyle(*paint->m_pointstyle, element);
}

void readPaint(kcp_paint* paint, const XMLElement* element) {
    if (!paint || !element) return;
    if (const XMLElement* pen = element->FirstChildElement("PEN")) readPen(pen, paint);
    readBrush(element->FirstChildElement("BRUSH"), paint);
    if (const XMLElement* font = element->FirstChildElement("FONT")) readFont(font, paint);
    if (const XMLElement* style = element->FirstChildElement("POINTSTYLE")) {
        readPointStyle(style, paint);
    }
}
