#pragma once
// A paint inside a map document: the children "PEN", "BRUSH" (only for a
// solid brush), "FONT" and "POINTSTYLE" of a "PAINT%d" element.
//
// Colours are written as "alpha,red,green,blue"; the colours of glyph
// symbols and the transparent colour of bitmap symbols as "red,green,blue".
// Face names and bitmap file names are stored as they are in memory.

class kcp_paint;

namespace tinyxml2 {
class XMLElement;
}

// Appends the paint's child elements to the element. A part the paint lacks
// writes no element.
void writePaint(const kcp_paint* paint, tinyxml2::XMLElement* element);

// Replaces the parts of the paint from the element's children. A missing
// "PEN", "FONT" or "POINTSTYLE" leaves that part as it was; a missing
// "BRUSH" leaves the paint without a brush. Missing or unreadable
// attributes take the part's defaults.
void readPaint(kcp_paint* paint, const tinyxml2::XMLElement* element);
