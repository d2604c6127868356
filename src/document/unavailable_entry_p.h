#pragma once
// Layer entries whose data cannot be reopened: kept by the map as
// unavailable layers (map/unavailable_layer.h) when a document is read, and
// written back when the map is saved, so that a re-save never loses them.
// Private to the document module.

#include <optional>
#include <string>

class KUnavailableLayer;

namespace tinyxml2 {
class XMLElement;
}

// A new unavailable layer (owned by the caller) holding the entry as it was
// read and the element of renders it names (renders may be none). Its
// "DIR" is kept as the folder it named, made whole against the document's
// folder, so that the entry still names it when saved elsewhere.
KUnavailableLayer* keepUnavailableEntry(const tinyxml2::XMLElement* entry,
                                        const tinyxml2::XMLElement* renders,
                                        const std::string& documentFolder);

// Appends the kept entry to map as "LAYER<number>", otherwise unchanged but
// for its "DIR", stored as writeLayerEntry stores it. Its render becomes
// the next "RENDER%d" element of renders (renderCount counts them), which
// the entry's "RENDER" names.
void writeUnavailableEntry(const KUnavailableLayer& kept, int number, tinyxml2::XMLElement* map,
                           tinyxml2::XMLElement* renders, int& renderCount,
                           const std::optional<std::string>& documentFolder);
