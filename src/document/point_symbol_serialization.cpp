/*
 * Writes and reads one point symbol as an XML element, in three kinds told apart by TYPE: a drawn
 * shape, a bitmap file or a font glyph. Writing chooses the branch by the symbol's own type code,
 * which is also what makes the static casts valid. Reading chooses by the attribute's text and
 * returns a new object the caller must take over, or null when the kind is unknown or a required
 * part is missing. OFFSET belongs to all kinds, so the two public functions handle it and the
 * helpers for each kind leave it alone.
 */
#include <tinyxml2.h>

#include <string>

#include "document/document_text_p.h"
#include "document/point_symbol_serialization_p.h"
#include "kcp/kref.h"
#include "symbols/kcp_element.h"
#include "symbols/kcp_font.h"
#include "symbols/kcp_pointsymbol.h"

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

namespace {

void setInt(XMLElement* element, const char* name, int value) {
    element->SetAttribute(name, kdoc::formatInt(value).c_str());
}

// The fallback stands in only when no number could be read; a stored 0 is kept, because value_or
// tests for presence and not for the value.
int intOr(const XMLElement* element, const char* name, int fallback) {
    return kdoc::parseInt(element->Attribute(name)).value_or(fallback);
}

// Vertices are numbered from 1 in drawing order: a line from (0,0) to (3,4) gets P1 as "0,0" and
// P2 as "3,4".
void writeVertices(const kcp_line& line, XMLElement* shape) {
    for (int i = 0; i < line.getPointNum(); ++i) {
        const kcp_point& point = line.m_points[i];
        const std::string name = kdoc::numberedName("P", i + 1);
        shape->SetAttribute(name.c_str(), kdoc::formatIntPair(point.m_x, point.m_y).c_str());
    }
}

void writeShape(const kcp_element& shape, XMLElement* symbol) {
    switch (shape.getElementType()) {
        case KCP_ELEMENT_LINE:
            writeVertices(static_cast<const kcp_line&>(shape),
                          symbol->InsertNewChildElement("LINE"));
            break;
        case KCP_ELEMENT_POLYGON:
            // A polygon is a kcp_line too and shares its vertex writer; only the element's name
            // tells the two apart on reading.
            writeVertices(static_cast<const kcp_line&>(shape),
                          symbol->InsertNewChildElement("POLYGON"));
            break;
        case KCP_ELEMENT_ELLIPTICAL: {
            const auto& ellipse = static_cast<const kcp_elliptical&>(shape);
            XMLElement* child = symbol->InsertNewChildElement("ELLIPTICAL");
            child->SetAttribute("CENTER", kdoc::formatIntPair(ellipse.m_x, ellipse.m_y).c_str());
            setInt(child, "WIDTH", ellipse.m_width);
            setInt(child, "HEIGHT", ellipse.m_height);
            break;
        }
        case KCP_ELEMENT_RECT: {
            const auto& rect = static_cast<const kcp_rect&>(shape);
            XMLElement* child = symbol->InsertNewChildElement("RECT");
            setInt(child, "LEFT", rect.m_left);
            setInt(child, "TOP", rect.m_top);
            setInt(child, "RIGHT", rect.m_right);
            setInt(child, "BOTTOM", rect.m_bottom);
            break;
        }
        default:
            // A single point is no shape a document can describe.
            break;
    }
}

void writeElementSymbol(const kcp_pointsymbolelement& symbol, XMLElement* element) {
    element->SetAttribute("TYPE", "ELEMENT");
    element->SetAttribute("LINECOLOR", kdoc::formatColor(symbol.m_linecolor).c_str());
    element->SetAttribute("FILLCOLOR", kdoc::formatColor(symbol.m_fillcolor).c_str());
    setInt(element, "WIDTH", symbol.m_width);
    element->SetAttribute("LOCKCOLOR", kdoc::flagText(symbol.m_lockcolor != 0));
    // The shape child is what readElementSymbol depends on: an element without one reads back as
    // no symbol.
    if (symbol.m_element) writeShape(*symbol.m_element, element);
}

void writeBitmapSymbol(const kcp_pointsymbolbmp& symbol, XMLElement* element) {
    element->SetAttribute("TYPE", "BITMAP");
    // Guards the cast below. Other bitmaps get TYPE alone, which readBitmapSymbol answers with
    // null.
    if (!symbol.isFile()) return;
    const auto& file = static_cast<const kcp_pointsymbolbmpfile&>(symbol);
    element->SetAttribute("BITMAPSOURCETYPE", "FILE");
    element->SetAttribute("FILENAME", file.m_filename.c_str());
    // The attribute's presence serves as the flag: no ALPHACOLOR means no transparent colour when
    // the symbol is read.
    if (file.m_hasalphacolor) {
        element->SetAttribute("ALPHACOLOR", kdoc::formatRgb(file.m_alphacolor).c_str());
    }
}

// A symbol without a font keeps only its TYPE and INDEX, and gets the default face when read. The
// colour is stored without alpha, so the reader has to use parseRgb, not parseColor.
void writeGlyphSymbol(const kcp_pointsymbolfont& symbol, XMLElement* element) {
    element->SetAttribute("TYPE", "FONT");
    if (symbol.m_font) element->SetAttribute("NAME", symbol.m_font->m_name.c_str());
    setInt(element, "INDEX", symbol.m_charcode);
    if (symbol.m_font) {
        setInt(element, "SIZE", symbol.m_font->m_size);
        element->SetAttribute("COLOR", kdoc::formatRgb(symbol.m_font->m_color).c_str());
    }
}

// Every attribute is one vertex, whatever its name; one that does not read
// as "x,y" is left out.
void readVertices(const XMLElement* shape, kcp_line* line) {
    // Vertices are taken in the order the attributes stand in the element. Sorting them by name
    // would put P10 before P2 and change the outline.
    for (const XMLAttribute* vertex = shape->FirstAttribute(); vertex; vertex = vertex->Next()) {
        if (const auto xy = kdoc::parseIntPair(vertex->Value())) {
            line->addPoint(kcp_point(xy->first, xy->second));
        }
    }
}

// The shape of an element symbol, owned by the caller; none for a name
// that is no shape.
kcp_element* readShape(const XMLElement* shape) {
    const char* name = shape->Name();
    if (kdoc::isText(name, "LINE")) {
        auto* line = new kcp_line();
        readVertices(shape, line);
        return line;
    }
    if (kdoc::isText(name, "POLYGON")) {
        auto* polygon = new kcp_polygon();
        readVertices(shape, polygon);
        return polygon;
    }
    if (kdoc::isText(name, "ELLIPTICAL")) {
        // A centre that cannot be read becomes 0,0 and a missing width or height 1, so an
        // ELLIPTICAL without attributes is still a shape of size 1 by 1.
        const auto center =
            kdoc::parseIntPair(shape->Attribute("CENTER")).value_or(std::make_pair(0, 0));
        return new kcp_elliptical(center.first, center.second, intOr(shape, "WIDTH", 1),
                                  intOr(shape, "HEIGHT", 1));
    }
    if (kdoc::isText(name, "RECT")) {
        return new kcp_rect(intOr(shape, "LEFT", 0), intOr(shape, "TOP", 0),
                            intOr(shape, "RIGHT", 0), intOr(shape, "BOTTOM", 0));
    }
    return nullptr;
}

kcp_pointsymbol* readElementSymbol(const XMLElement* element) {
    // Only the first child counts as the shape; later ones are not looked at.
    const XMLElement* shapeElement = element->FirstChildElement();
    if (!shapeElement) return nullptr;
    const KRef<kcp_element> shape(readShape(shapeElement));
    // Both early returns come before the symbol is allocated, so there is nothing to free on these
    // paths.
    if (!shape) return nullptr;
    auto* symbol = new kcp_pointsymbolelement();
    // setElement returns the shape the new symbol started with; the KRef takes it over so that it
    // is released.
    const KRef<kcp_element> defaultShape(symbol->setElement(*shape));
    // A colour that cannot be read keeps the value the new symbol was constructed with, and so
    // does the width; LOCKCOLOR has no such fallback and is off unless its text reads as true.
    symbol->m_linecolor =
        kdoc::parseColor(element->Attribute("LINECOLOR")).value_or(symbol->m_linecolor);
    symbol->m_fillcolor =
        kdoc::parseColor(element->Attribute("FILLCOLOR")).value_or(symbol->m_fillcolor);
    symbol->m_lockcolor = kdoc::isTrueText(element->Attribute("LOCKCOLOR")) ? 1 : 0;
    symbol->m_width = intOr(element, "WIDTH", symbol->m_width);
    return symbol;
}

kcp_pointsymbol* readBitmapSymbol(const XMLElement* element) {
    const char* filename = element->Attribute("FILENAME");
    // Both the source type and the file name are required; there is no default bitmap to fall back
    // on.
    if (!kdoc::isText(element->Attribute("BITMAPSOURCETYPE"), "FILE") || !filename) return nullptr;
    if (const auto transparent = kdoc::parseRgb(element->Attribute("ALPHACOLOR"))) {
        return new kcp_pointsymbolbmpfile(filename, *transparent);
    }
    return new kcp_pointsymbolbmpfile(filename);
}

kcp_pointsymbol* readGlyphSymbol(const XMLElement* element) {
    const char* face = element->Attribute("NAME");
    kcp_font font(face ? face : kdoc::kDefaultFace);
    // The fallback is the size a new kcp_font has, unlike the paint's own font, which falls back
    // to 12.
    font.m_size = intOr(element, "SIZE", font.m_size);
    font.m_color = kdoc::parseRgb(element->Attribute("COLOR")).value_or(font.m_color);
    return new kcp_pointsymbolfont(font, intOr(element, "INDEX", 0));
}

kcp_pointsymbol* readSymbolOfType(const XMLElement* element) {
    const char* type = element->Attribute("TYPE");
    if (kdoc::isText(type, "ELEMENT")) return readElementSymbol(element);
    if (kdoc::isText(type, "BITMAP")) return readBitmapSymbol(element);
    if (kdoc::isText(type, "FONT")) return readGlyphSymbol(element);
    return nullptr;
}

}  // namespace

void writePointSymbol(const kcp_pointsymbol& symbol, XMLElement* element) {
    // Written before the switch, so a symbol of a type not listed there still gets its OFFSET, but
    // no TYPE, and reads back as none.
    element->SetAttribute("OFFSET",
                          kdoc::formatIntPair(symbol.m_offsetx, symbol.m_offsety).c_str());
    switch (symbol.getSymbolType()) {
        case KCP_SYMBOL_ELEMENT:
            writeElementSymbol(static_cast<const kcp_pointsymbolelement&>(symbol), element);
            break;
        case KCP_SYMBOL_BITMAP:
            writeBitmapSymbol(static_cast<const kcp_pointsymbolbmp&>(symbol), element);
            break;
        case KCP_SYMBOL_FONT:
            writeGlyphSymbol(static_cast<const kcp_pointsymbolfont&>(symbol), element);
            break;
        default:
            break;
    }
}

kcp_pointsymbol* readPointSymbol(const XMLElement* element) {
    kcp_pointsymbol* symbol = readSymbolOfType(element);
    if (!symbol) return nullptr;
    // Without a readable OFFSET the symbol keeps the offset its constructor gave it. Both numbers
    // are taken or neither, since the pair is parsed as one.
    if (const auto offset = kdoc::parseIntPair(element->Attribute("OFFSET"))) {
        symbol->m_offsetx = offset->first;
        symbol->m_offsety = offset->second;
    }
    return symbol;
}
