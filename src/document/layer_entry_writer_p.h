#pragma once
// One layer of a map as a layer entry of the map document. Private to the
// document module.

#include <optional>
#include <string>

class KLayer;

namespace tinyxml2 {
class XMLElement;
}

// Appends the element "LAYER<number>" for the layer to map. A feature
// layer's render is written as the next "RENDER%d" element of renders
// (renderCount counts them). "DIR" parameters are stored relative to the
// document's folder when they lie inside it; with no folder known, as they
// are.
void writeLayerEntry(const KLayer& layer, int number, tinyxml2::XMLElement* map,
                     tinyxml2::XMLElement* renders, int& renderCount,
                     const std::optional<std::string>& documentFolder);
