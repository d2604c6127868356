/*
 * Converts a layer's render to XML and back. Writing chooses its form by the render's dynamic
 * type; reading chooses by the "TYPE" text and then by whether the data set has the field. The
 * reader does not look at paint element names: a child with a "VALUE" attribute is an entry, and
 * one without it is the default paint. Entry values pass through writeValue and readValue, and the
 * second follows the field's present type, so an entry that no longer fits is dropped.
 */
#include "document/render_serialization.h"

#include <tinyxml2.h>

#include <optional>
#include <string>

#include "data/feature_data_set.h"
#include "document/document_text_p.h"
#include "document/paint_serialization.h"
#include "kcp/kcp_text.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "symbols/kcp_paint.h"

using tinyxml2::XMLElement;

namespace {

XMLElement* newPaintElement(XMLElement* render, int number) {
    const std::string name = kdoc::numberedName("PAINT", number);
    return render->InsertNewChildElement(name.c_str());
}

void writeValue(const KData* value, XMLElement* element) {
    // A missing value is switched on as 0, so getType() is not called on a null pointer.
    switch (value ? value->getType() : 0) {
        case KDT_Integer:
            element->SetAttribute(
                "VALUE", kdoc::formatInt(static_cast<const KDataInt*>(value)->getValue()).c_str());
            break;
        case KDT_Double:
            element->SetAttribute(
                "VALUE",
                kdoc::formatDouble(static_cast<const KDataDouble*>(value)->getValue()).c_str());
            break;
        case KDT_String:
            kdoc::setTextAttribute(element, "VALUE",
                                   static_cast<const KDataString*>(value)->getValue());
            break;
        default:
            // The attribute is written even when empty, because readUniqueRender would take an
            // element without "VALUE" for the default paint.
            element->SetAttribute("VALUE", "");
            break;
    }
}

void writeUniqueRender(const KFeatureRenderUnique& render, XMLElement* element) {
    element->SetAttribute("TYPE", "UNIQUE");
    if (render.getFieldName()) kdoc::setTextAttribute(element, "EXPRESSION", render.getFieldName());
    writePaint(render.getPaint(), newPaintElement(element, 1));
    for (int i = 0; i < static_cast<int>(render.getEntryCount()); ++i) {
        // Entry numbers start at 2 since "PAINT1" holds the default paint: entry 0 becomes
        // "PAINT2", entry 1 "PAINT3".
        XMLElement* entry = newPaintElement(element, i + 2);
        writeValue(render.getValueAt(i), entry);
        writePaint(render.getPaintAt(i), entry);
    }
}

// The value of the entry as the field's type reads it; none when the text
// does not read as that type or the field has a type of another kind.
KData* readValue(const char* text, int fieldType) {
    switch (fieldType) {
        case KDT_Integer:
            if (const auto number = kdoc::parseInt(text)) return new KDataInt(*number);
            return nullptr;
        case KDT_Double:
            if (const auto number = kdoc::parseDouble(text)) return new KDataDouble(*number);
            return nullptr;
        case KDT_String:
            // The attribute text is UTF-8, while the value is built from the ANSI form.
            return new KDataString(KCPUTF8ToAnsi(text).c_str());
        default:
            return nullptr;
    }
}

KFeatureRender* readSimpleRender(const XMLElement* element) {
    auto* render = new KFeatureRenderSimple();
    // Whatever its name, the first child is read as the paint; without a child the render keeps
    // the paint it was constructed with.
    if (const XMLElement* paint = element->FirstChildElement())
        readPaint(render->getPaint(), paint);
    return render;
}

KFeatureRender* readUniqueRender(const XMLElement* element, const std::string& fieldName,
                                 int fieldType) {
    auto* render = new KFeatureRenderUnique(fieldName.c_str());
    for (const XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* valueText = child->Attribute("VALUE");
        if (!valueText) {
            readPaint(render->getPaint(), child);
            continue;
        }
        const KRef<KData> value(readValue(valueText, fieldType));
        // An entry whose text does not read as the field's type is left out together with its
        // paint, and the remaining entries are still read.
        if (!value) continue;
        const KRef<kcp_paint> paint(new kcp_paint());
        readPaint(paint.get(), child);
        // Holding the returned paint in a KRef ties its release to the end of this iteration.
        const KRef<kcp_paint> replaced(render->setValuePaint(paint.get(), value.get()));
    }
    return render;
}

}  // namespace

void writeRender(XMLElement* element, const KFeatureRender* render) {
    if (!element || !render) return;
    // A render of neither class leaves the element as it was, without a "TYPE".
    if (const auto* unique = dynamic_cast<const KFeatureRenderUnique*>(render)) {
        writeUniqueRender(*unique, element);
    } else if (const auto* simple = dynamic_cast<const KFeatureRenderSimple*>(render)) {
        element->SetAttribute("TYPE", "SIMPLE");
        writePaint(simple->getPaint(), newPaintElement(element, 1));
    }
}

// Each path returns a new render, even for a null element, so the caller need not expect null.
KFeatureRender* readRender(const XMLElement* element, const KFeatureDataSet* dataSet) {
    if (!element) return new KFeatureRenderSimple();
    // Any other "TYPE", or none, goes on to be tried as a unique-value render.
    if (kdoc::isText(element->Attribute("TYPE"), "SIMPLE")) return readSimpleRender(element);
    const std::optional<std::string> fieldName = kdoc::textAttribute(element, "EXPRESSION");
    // The index stays -1 when either the data set or the "EXPRESSION" is missing, which joins
    // those cases with a field that is not found.
    const int field = dataSet && fieldName ? dataSet->getFieldIndex(fieldName->c_str()) : -1;
    if (field < 0) return new KFeatureRenderSimple();
    return readUniqueRender(element, *fieldName, dataSet->getFieldType(field));
}
