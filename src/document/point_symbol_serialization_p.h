#pragma once
// One point symbol inside a paint's "POINTSTYLE": a "SYMBOL%d" element with
// its offset, its kind ("ELEMENT", "BITMAP" or "FONT") and what that kind
// needs. Private to the document module.

class kcp_pointsymbol;

namespace tinyxml2 {
class XMLElement;
}

// Fills the "SYMBOL%d" element. A bitmap that was not loaded from a file
// writes only its offset and kind.
void writePointSymbol(const kcp_pointsymbol& symbol, tinyxml2::XMLElement* element);

// A new symbol owned by the caller, or none when the element describes no
// symbol this engine can make again (an unknown kind or shape, a bitmap not
// loaded from a file).
kcp_pointsymbol* readPointSymbol(const tinyxml2::XMLElement* element);
