// KMapControl::toCVDOC: writes the control's map as a map document.
#include <tinyxml2.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "document/document_file_p.h"
#include "document/document_text_p.h"
#include "document/layer_entry_writer_p.h"
#include "document/unavailable_entry_p.h"
#include "kcp/kcp_text.h"
#include "map/layer.h"
#include "map/map.h"
#include "map/map_control.h"
#include "map/paint_env.h"
#include "map/unavailable_layer.h"

using tinyxml2::XMLElement;

namespace {

void writeView(const KMapControl& control, XMLElement* map) {
    map->SetAttribute("CENTER",
                      kdoc::formatDoublePair(control.m_mapcenterx, control.m_mapcentery).c_str());
    map->SetAttribute("SCALE", kdoc::formatDouble(control.m_mapscale).c_str());
    const KPaintEnv* env = control.getPaintEnv();
    map->SetAttribute("DODGELABEL", kdoc::flagText(env && env->m_dodgelabel != 0));
}

// The declaration, then "CVDOC" holding "MAP" (the view and the layers)
// and "RENDER" (the renders of the feature layers).
void buildDocument(const KMapControl& control, const std::optional<std::string>& folder,
                   tinyxml2::XMLDocument& document) {
    document.InsertEndChild(document.NewDeclaration());
    XMLElement* root = document.NewElement("CVDOC");
    document.InsertEndChild(root);
    root->SetAttribute("VERSION", "1.0");
    XMLElement* map = root->InsertNewChildElement("MAP");
    writeView(control, map);
    XMLElement* renders = root->InsertNewChildElement("RENDER");
    const KMap* layers = control.getMap();
    if (!layers) return;
    // Layers in map order, each entry that could not be reopened in front
    // of the layer it was read before.
    int number = 0;
    int renderCount = 0;
    std::uint32_t kept = 0;
    const auto writeKeptBefore = [&](int position) {
        for (; kept < layers->getUnavailableLayerCount(); ++kept) {
            const KUnavailableLayer* entry = layers->getUnavailableLayer(static_cast<int>(kept));
            if (entry->m_position > position) break;
            writeUnavailableEntry(*entry, ++number, map, renders, renderCount, folder);
        }
    };
    for (std::uint32_t i = 0; i < layers->getLayerCount(); ++i) {
        writeKeptBefore(static_cast<int>(i));
        if (const KLayer* layer = layers->getLayer(static_cast<int>(i))) {
            writeLayerEntry(*layer, ++number, map, renders, renderCount, folder);
        }
    }
    writeKeptBefore(INT_MAX);
}

// TinyXML writes a line break or tab inside an attribute's value as it is,
// and an XML reader turns each into a blank; written as character
// references they read back as they were (a layer name on two lines).
std::string withEscapedAttributeBreaks(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    bool inTag = false;
    bool inValue = false;
    for (const char c : text) {
        if (inValue && (c == '\n' || c == '\r' || c == '\t')) {
            escaped.append(c == '\n' ? "&#10;" : c == '\r' ? "&#13;" : "&#9;");
            continue;
        }
        if (!inTag) {
            inTag = c == '<';
        } else if (c == '"') {
            inValue = !inValue;
        } else if (!inValue && c == '>') {
            inTag = false;
        }
        escaped.push_back(c);
    }
    return escaped;
}

}  // namespace

bool KMapControl::toCVDOC(const char* path) const {
    if (!path) return false;
    tinyxml2::XMLDocument document;
    buildDocument(*this, KCPPathDirectory(path), document);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return kdoc::replaceFile(
        path, withEscapedAttributeBreaks(std::string(printer.CStr(), printer.CStrSize() - 1)));
}
