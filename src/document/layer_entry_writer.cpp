/*
 * Writes one layer as an element that readLayerEntry can turn back into a layer. The entry gets
 * the general attributes first, then a feature layer's render goes under renders with only its
 * name kept in the entry, then come the data set with its source parameters and the labels. The
 * caller's renderCount runs on from layer to layer, which keeps render names distinct within a
 * document. The document folder is handed down unchanged to writeParameter, the one place that
 * uses it.
 */
#include <tinyxml2.h>

#include <cctype>
#include <set>

#include "crs/coordinate_reference_system.h"
#include "data/data_set.h"
#include "data/data_source.h"
#include "data/memory/memory_data_set.h"
#include "document/document_dir.h"
#include "document/document_text_p.h"
#include "document/layer_entry_writer_p.h"
#include "document/render_serialization.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/feature_layer.h"
#include "map/label_render.h"

using tinyxml2::XMLElement;

namespace {

// Whether the text can stand as an attribute name: a parameter named
// otherwise would make the whole document unreadable.
bool isAttributeName(const char* name) {
    // The first character is held to a narrower set than the rest: "MAX-ROWS" passes, "1ST" and
    // "-A" do not.
    const auto isStart = [](unsigned char c) { return std::isalpha(c) || c == '_' || c == ':'; };
    const auto isPart = [&](unsigned char c) {
        return isStart(c) || std::isdigit(c) || c == '-' || c == '.';
    };
    // An empty name fails here too, because its terminating null is no start character; the loop
    // can therefore begin at the second character without running past the end.
    if (!name || !isStart(static_cast<unsigned char>(name[0]))) return false;
    for (const char* c = name + 1; *c; ++c) {
        if (!isPart(static_cast<unsigned char>(*c))) return false;
    }
    return true;
}

// Every type other than integer and double is declared as "STRING".
const char* fieldTypeText(int type) {
    if (type == KDT_Integer) return "INT";
    if (type == KDT_Double) return "DOUBLE";
    return "STRING";
}

// The fields and CRS from which the reader makes a memory data set again.
void writeMemoryDeclaration(const KMemoryDataSet& dataSet, XMLElement* element) {
    // Fields count from 0 but their attributes from 1: field 0 becomes "FIELDNAME1" and
    // "FIELDTYPE1". Only the declaration is written, not the records.
    for (int i = 0; i < dataSet.getFieldCount(); ++i) {
        kdoc::setTextAttribute(element, kdoc::numberedName("FIELDNAME", i + 1).c_str(),
                               dataSet.getFieldName(i));
        element->SetAttribute(kdoc::numberedName("FIELDTYPE", i + 1).c_str(),
                              fieldTypeText(dataSet.getFieldType(i)));
    }
    if (const KCoordinateReferenceSystem* crs = dataSet.getCRS()) {
        kdoc::setTextAttribute(element, "CRS", crs->toWkt().c_str());
    }
}

// Each value ends up as attribute text, and the reader makes a string parameter of it, so an
// integer 5 comes back as the text "5".
void writeParameter(const char* name, const KData* value, XMLElement* element,
                    const std::optional<std::string>& documentFolder) {
    // The check keeps getType from being called on a null value. A type without a case below
    // writes no attribute.
    switch (value ? value->getType() : 0) {
        case KDT_Integer:
            // The static_casts are unchecked and rely on getType naming the value's real class, so
            // each case must match its cast.
            element->SetAttribute(
                name, kdoc::formatInt(static_cast<const KDataInt*>(value)->getValue()).c_str());
            break;
        case KDT_Double:
            element->SetAttribute(
                name,
                kdoc::formatDouble(static_cast<const KDataDouble*>(value)->getValue()).c_str());
            break;
        case KDT_String: {
            const char* text = static_cast<const KDataString*>(value)->getValue();
            std::string stored = text ? text : "";
            // The counterpart of the openedDirValue call in the reader; the attribute name must
            // stay the same in both.
            if (documentFolder && kdoc::isText(name, "DIR")) {
                stored = storedDirValue(*documentFolder, stored);
            }
            kdoc::setTextAttribute(element, name, stored.c_str());
            break;
        }
        default:
            break;
    }
}

// The source's parameters in list order. A name that repeats is written
// once, with the first value, which is the one lookups find.
void writeDataSource(const KDataSource& source, XMLElement* element,
                     const std::optional<std::string>& documentFolder) {
    const KParameters* parameters = source.getParameters();
    if (!parameters) return;
    std::set<std::string> written;
    for (std::uint32_t i = 0; i < parameters->getCount(); ++i) {
        const char* name = parameters->getName(i);
        // The name check comes first because it also rejects null, from which no std::string may
        // be built for the set. Without the set, a repeated name would overwrite the attribute and
        // the last value would win. A name counts as written even if its first value produced no
        // attribute.
        if (!isAttributeName(name) || !written.insert(name).second) continue;
        writeParameter(name, parameters->getValue(i), element, documentFolder);
    }
}

void writeDataSet(const KDataSet& dataSet, XMLElement* entry,
                  const std::optional<std::string>& documentFolder) {
    XMLElement* element = entry->InsertNewChildElement("DATASET");
    // The reader passes this name to openDataSet and opens nothing without it.
    kdoc::setTextAttribute(element, "NAME", dataSet.getName());
    if (const auto* memory = dynamic_cast<const KMemoryDataSet*>(&dataSet)) {
        writeMemoryDeclaration(*memory, element);
    }
    // The element is added even when the data set has no source; it then has no attributes.
    XMLElement* sourceElement = element->InsertNewChildElement("DATASOURCE");
    if (const KDataSource* source = dataSet.getDataSource()) {
        writeDataSource(*source, sourceElement, documentFolder);
    }
}

// Null for an unknown style makes writeLabel leave "STYLE" out, and on reading the layer keeps its
// own style.
const char* lineLabelStyleText(int style) {
    switch (style) {
        case KLLS_Normal:
            return "NORMAL";
        case KLLS_Along:
            return "ALONG";
        case KLLS_CharAlong:
            return "CHARALONG";
        default:
            return nullptr;
    }
}

// Called only for a layer that has a label expression, so getLabelExpression is not null here.
void writeLabel(const KFeatureLayer& layer, XMLElement* entry) {
    XMLElement* element = entry->InsertNewChildElement("LABEL");
    kdoc::setTextAttribute(element, "EXPRESSION", layer.getLabelExpression());
    element->SetAttribute("WEIGHT", kdoc::formatInt(layer.m_labelweight).c_str());
    element->SetAttribute("SCALEMIN", kdoc::formatDouble(layer.m_labelscalemin).c_str());
    element->SetAttribute("SCALEMAX", kdoc::formatDouble(layer.m_labelscalemax).c_str());
    const KLineLabelRender* lineLabels = layer.getLineLabelRender();
    if (!lineLabels) return;
    XMLElement* lineElement = element->InsertNewChildElement("LINELABEL");
    if (const char* style = lineLabelStyleText(lineLabels->m_style)) {
        lineElement->SetAttribute("STYLE", style);
    }
    lineElement->SetAttribute("LINKSAME", kdoc::flagText(lineLabels->m_linksame != 0));
}

}  // namespace

void writeLayerEntry(const KLayer& layer, int number, XMLElement* map, XMLElement* renders,
                     int& renderCount, const std::optional<std::string>& documentFolder) {
    XMLElement* entry = map->InsertNewChildElement(kdoc::numberedName("LAYER", number).c_str());
    // A layer without a name gets no "NAME", and on reading it keeps the name it was created with.
    if (layer.getName()) kdoc::setTextAttribute(entry, "NAME", layer.getName());
    entry->SetAttribute("VISIBLE", kdoc::flagText(layer.m_visible != 0));
    entry->SetAttribute("SCALEMIN", kdoc::formatDouble(layer.m_scalemin).c_str());
    entry->SetAttribute("SCALEMAX", kdoc::formatDouble(layer.m_scalemax).c_str());
    const auto* featureLayer = dynamic_cast<const KFeatureLayer*>(&layer);
    if (featureLayer) {
        // The count is raised before use, so the first render is "RENDER1". It advances for
        // feature layers only and can differ from the layer number: if just the second of two
        // layers is a feature layer, "LAYER2" refers to "RENDER1".
        const std::string renderName = kdoc::numberedName("RENDER", ++renderCount);
        entry->SetAttribute("RENDER", renderName.c_str());
        writeRender(renders->InsertNewChildElement(renderName.c_str()), featureLayer->getRender());
    }
    if (const KDataSet* dataSet = layer.getDataSet()) writeDataSet(*dataSet, entry, documentFolder);
    // Label weight and label scales are written only along with an expression; without one the
    // entry has no "LABEL".
    if (featureLayer && featureLayer->getLabelExpression()) writeLabel(*featureLayer, entry);
}
