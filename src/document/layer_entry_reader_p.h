#pragma once
// One layer entry of a map document: a child element of "MAP" with its
// "DATASET" and "DATASOURCE", turned into a layer. Private to the document
// module.

#include <string>

class KLayer;

namespace tinyxml2 {
class XMLElement;
}

// A new layer owned by the caller, configured from the entry (name,
// visibility, scale range, render from the element of the root's "RENDER"
// element the entry names, labels); none when the entry's data cannot be
// reopened: a missing element, no driver, a missing folder or file, or a
// data set whose driver makes no layer. renders may be none.
KLayer* readLayerEntry(const tinyxml2::XMLElement* entry, const tinyxml2::XMLElement* renders,
                       const std::string& documentFolder);
