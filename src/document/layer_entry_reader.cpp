/*
 * Builds one layer from its XML entry. The attributes of "DATASOURCE" become parameters that must
 * pass a check before they open a source; the source opens the data set, and the data set makes
 * the layer. Only then are the entry's own attributes, the render they name and the labels applied
 * to it. A failure before the layer exists ends in a null result, while a missing or unreadable
 * setting afterwards mostly leaves the value the new layer came with.
 */
#include <tinyxml2.h>

#include <optional>

#include "data/data_set.h"
#include "data/data_source.h"
#include "data/driver_registry.h"
#include "document/data_source_policy.h"
#include "document/document_dir.h"
#include "document/document_text_p.h"
#include "document/layer_entry_reader_p.h"
#include "document/render_serialization.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_text.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/feature_render.h"
#include "map/label_render.h"

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

namespace {

// Every attribute of the element as a string parameter of the same name.
// A "DIR" value stored relative to the document is made whole again.
KParameters* parametersOf(const XMLElement* element, const std::string* documentFolder) {
    // The caller takes over the new object; both callers put it straight into a KRef.
    auto* parameters = new KParameters();
    for (const XMLAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        std::string value = KCPUTF8ToAnsi(attribute->Value());
        // Only the "DATASOURCE" call passes a folder. For "DATASET" the pointer is null and every
        // attribute is taken as written.
        if (documentFolder && kdoc::isText(attribute->Name(), "DIR")) {
            value = openedDirValue(*documentFolder, value);
        }
        const KDataString text(value.c_str());
        parameters->addParameter(&text, attribute->Name());
    }
    return parameters;
}

// The data set the entry's "DATASET" element names, opened through its
// "DATASOURCE"; none when either is missing or nothing opens. A memory data
// set is made again, empty, from the fields the document declares.
KDataSet* openEntryDataSet(const XMLElement* entry, const std::string& documentFolder) {
    const XMLElement* dataSet = entry->FirstChildElement("DATASET");
    const XMLElement* dataSource = dataSet ? dataSet->FirstChildElement("DATASOURCE") : nullptr;
    if (!dataSource) return nullptr;
    const std::optional<std::string> name = kdoc::textAttribute(dataSet, "NAME");
    KDataSource* source = nullptr;
    {
        // The "DIR" value is already made whole here, so the check below judges the same folder
        // that the driver will be given.
        const KRef<KParameters> parameters(parametersOf(dataSource, &documentFolder));
        // What a document names is checked before any driver sees it.
        const std::optional<std::string> refusal =
            refusedDataSource(*parameters, name.value_or(std::string()));
        // A refusal is only a warning: the null result makes readMap keep the entry as an
        // unavailable layer, and the rest of the document still loads.
        if (refusal) {
            KCPError(KCE_Warning, KCPE_AppDefined, "A layer of the map document is not opened: %s.",
                     refusal->c_str());
            return nullptr;
        }
        source = openDataSource(parameters.get());
    }
    if (!source) return nullptr;
    // The data set has to be created before openDataSet below can find it by name. Its declaration
    // is the attributes of "DATASET" itself: "NAME", "FIELDNAME1", "FIELDTYPE1" and so on, and
    // "CRS", as writeMemoryDeclaration writes them.
    if (kdoc::isText(dataSource->Attribute("DRIVER"), "MEMORY")) {
        const KRef<KParameters> declaration(parametersOf(dataSet, nullptr));
        source->createDataSet(declaration.get());
    }
    if (!name) return nullptr;
    return source->openDataSet(name->c_str());
}

// Replaces the feature layer's render by the one read from the element of
// renders that the name gives; without such an element the layer keeps
// its render.
void applyRender(KLayer& layer, const XMLElement* renders, const char* name) {
    // The cast gives null for a layer of another kind, which then ignores its "RENDER" attribute.
    auto* featureLayer = dynamic_cast<KFeatureLayer*>(&layer);
    const XMLElement* element = renders ? renders->FirstChildElement(name) : nullptr;
    if (!featureLayer || !element) return;
    const KRef<KFeatureRender> render(readRender(element, featureLayer->getFeatureDataSet()));
    // setRender hands back the render it replaces; previous holds that one until the function
    // ends.
    const KRef<KFeatureRender> previous(featureLayer->setRender(render.get()));
}

// Goes through the attributes in document order and passes over names it does not know, so an
// entry may carry others without failing to load.
void applyLayerAttributes(const XMLElement* entry, const XMLElement* renders, KLayer& layer) {
    for (const XMLAttribute* attribute = entry->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        const char* value = attribute->Value();
        if (kdoc::isText(name, "NAME")) {
            layer.setName(KCPUTF8ToAnsi(value).c_str());
        } else if (kdoc::isText(name, "VISIBLE")) {
            // The comparison is exact, so "true" or "1" hides the layer; only a missing attribute
            // leaves the flag alone.
            layer.m_visible = kdoc::isTrueText(value) ? 1 : 0;
        } else if (kdoc::isText(name, "SCALEMIN")) {
            // Text without a leading number keeps the current limit, while "500 m" sets 500.
            layer.m_scalemin = kdoc::parseDouble(value).value_or(layer.m_scalemin);
        } else if (kdoc::isText(name, "SCALEMAX")) {
            layer.m_scalemax = kdoc::parseDouble(value).value_or(layer.m_scalemax);
        } else if (kdoc::isText(name, "RENDER")) {
            // The value is the name of an element, such as "RENDER2", to look up among the
            // children of renders.
            applyRender(layer, renders, value);
        }
    }
}

// A missing or unknown "STYLE" matches none of the three texts, since isText is false for null,
// and the style stays as it is.
void applyLineLabel(const XMLElement* element, KLineLabelRender& render) {
    const char* style = element->Attribute("STYLE");
    if (kdoc::isText(style, "NORMAL")) render.m_style = KLLS_Normal;
    if (kdoc::isText(style, "ALONG")) render.m_style = KLLS_Along;
    if (kdoc::isText(style, "CHARALONG")) render.m_style = KLLS_CharAlong;
    if (const char* linkSame = element->Attribute("LINKSAME")) {
        render.m_linksame = kdoc::isTrueText(linkSame) ? 1 : 0;
    }
}

// An "EXPRESSION" that is present but empty is still set; the other settings fall back to the
// layer's current values.
void applyLabel(const XMLElement* element, KFeatureLayer& layer) {
    if (const auto expression = kdoc::textAttribute(element, "EXPRESSION")) {
        layer.setLabelExpression(expression->c_str());
    }
    layer.m_labelweight =
        kdoc::parseInt(element->Attribute("WEIGHT")).value_or(layer.m_labelweight);
    layer.m_labelscalemin =
        kdoc::parseDouble(element->Attribute("SCALEMIN")).value_or(layer.m_labelscalemin);
    layer.m_labelscalemax =
        kdoc::parseDouble(element->Attribute("SCALEMAX")).value_or(layer.m_labelscalemax);
    KLineLabelRender* lineLabels = layer.getLineLabelRender();
    // A layer without a line label render skips the loop. Several "LINELABEL" elements are applied
    // in turn, so a later one overrides what it repeats.
    for (const XMLElement* child = element->FirstChildElement("LINELABEL"); child && lineLabels;
         child = child->NextSiblingElement("LINELABEL")) {
        applyLineLabel(child, *lineLabels);
    }
}

}  // namespace

KLayer* readLayerEntry(const XMLElement* entry, const XMLElement* renders,
                       const std::string& documentFolder) {
    KDataSet* dataSet = openEntryDataSet(entry, documentFolder);
    if (!dataSet) return nullptr;
    KRef<KLayer> layer(dataSet->createLayer());
    if (!layer) return nullptr;
    applyLayerAttributes(entry, renders, *layer);
    if (auto* featureLayer = dynamic_cast<KFeatureLayer*>(layer.get())) {
        // fromCVDOC refuses a document with more than one "LABEL" in an entry before it gets here,
        // so on that path the loop runs at most once.
        for (const XMLElement* label = entry->FirstChildElement("LABEL"); label;
             label = label->NextSiblingElement("LABEL")) {
            applyLabel(label, *featureLayer);
        }
    }
    // detach gives the reference to the caller instead of letting the KRef drop it on return.
    return layer.detach();
}
