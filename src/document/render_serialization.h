#pragma once
// A feature layer's render inside a map document: the "RENDER%d" element
// with "TYPE" "SIMPLE" and its paint in "PAINT1", or "TYPE" "UNIQUE", the
// field name in "EXPRESSION", the default paint in "PAINT1" and one further
// "PAINT%d" per value entry, its value in "VALUE".
//
// Values are written by their type: integers and doubles as decimal
// numbers (doubles with every digit they need to read back exactly),
// strings in UTF-8. Reading makes each value of the type the data set's
// field has now, so a value written from a string field comes back as an
// integer when the field has become an integer field.

class KFeatureDataSet;
class KFeatureRender;

namespace tinyxml2 {
class XMLElement;
}

// Fills the element from the render; nothing when there is no render.
void writeRender(tinyxml2::XMLElement* element, const KFeatureRender* render);

// A new render owned by the caller. A unique-value render whose field the
// data set does not have (or no data set given) comes back as a simple
// render with the default paint.
KFeatureRender* readRender(const tinyxml2::XMLElement* element, const KFeatureDataSet* dataSet);
