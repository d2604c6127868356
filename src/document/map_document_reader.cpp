// KMapControl::fromCVDOC: reads a map document into a new map.
#include <tinyxml2.h>

#include <optional>
#include <string>

#include "crs/coordinate_reference_system.h"
#include "document/document_file_p.h"
#include "document/document_text_p.h"
#include "document/layer_entry_reader_p.h"
#include "document/map_document.h"
#include "document/unavailable_entry_p.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_file_text.h"
#include "kcp/kcp_text.h"
#include "kcp/kref.h"
#include "map/layer.h"
#include "map/map.h"
#include "map/map_control.h"
#include "map/paint_env.h"
#include "map/unavailable_layer.h"

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

namespace {

constexpr const char* kTrace = "KMapControl";

// What "MAP" says about the view; what it does not say stays as it is.
struct DocumentView {
    std::optional<std::pair<double, double>> center;
    std::optional<double> scale;
    std::optional<bool> dodgeLabels;
};

DocumentView readView(const XMLElement* map) {
    DocumentView view;
    for (const XMLAttribute* attribute = map->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (kdoc::isText(attribute->Name(), "CENTER")) {
            if (const auto center = kdoc::parseDoublePair(attribute->Value())) view.center = center;
        } else if (kdoc::isText(attribute->Name(), "SCALE")) {
            if (const auto scale = kdoc::parseDouble(attribute->Value())) view.scale = scale;
        } else if (kdoc::isText(attribute->Name(), "DODGELABEL")) {
            view.dodgeLabels = kdoc::isTrueText(attribute->Value());
        }
    }
    return view;
}

// The projection file next to the document: its path with "prj", else
// "PRJ", in place of the last three characters.
std::optional<std::string> readProjectionFile(const std::string& documentPath) {
    if (documentPath.size() < 3) return std::nullopt;
    std::string path = documentPath.substr(0, documentPath.size() - 3) + "prj";
    KCPDebug(kTrace, "fromCVDOC getmap prj = %s", path.c_str());
    std::optional<std::string> text = KCPReadWholeFile(path.c_str(), kMaxProjectionFileBytes);
    if (text) return text;
    path.replace(path.size() - 3, 3, "PRJ");
    return KCPReadWholeFile(path.c_str(), kMaxProjectionFileBytes);
}

// The map's coordinate system, owned by the caller; none without a
// projection file or when its text is no coordinate system.
KCoordinateReferenceSystem* readMapCrs(const std::string& documentPath) {
    const std::optional<std::string> wkt = readProjectionFile(documentPath);
    if (!wkt) return nullptr;
    KCPDebug(kTrace, "wkt = %s", wkt->c_str());
    KCoordinateReferenceSystem* crs = KCoordinateReferenceSystem::fromWkt(*wkt);
    KCPDebug(kTrace, "crs = %d", crs ? 1 : 0);
    return crs;
}

// The document's "MAP" element when its root is a "CVDOC" of version
// "1.0"; none otherwise.
const XMLElement* documentMap(const tinyxml2::XMLDocument& document) {
    const XMLElement* root = document.FirstChildElement();
    if (!root || !kdoc::isText(root->Name(), "CVDOC") ||
        !kdoc::isText(root->Attribute("VERSION"), "1.0")) {
        return nullptr;
    }
    return root->FirstChildElement("MAP");
}

// A new map with every layer entry that can be reopened, in document order;
// the map keeps the others as unavailable layers, in their places.
KMap* readMap(const XMLElement* mapElement, const std::string& documentPath,
              const std::string& documentFolder) {
    KRef<KMap> map(new KMap());
    const KRef<KCoordinateReferenceSystem> crs(readMapCrs(documentPath));
    map->setCRS(crs.get());
    const XMLElement* renders = mapElement->Parent()->FirstChildElement("RENDER");
    for (const XMLElement* entry = mapElement->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        const KRef<KLayer> layer(readLayerEntry(entry, renders, documentFolder));
        if (layer) {
            map->addLayer(layer.get());
        } else {
            const KRef<KUnavailableLayer> kept(
                keepUnavailableEntry(entry, renders, documentFolder));
            map->addUnavailableLayer(kept.get());
        }
    }
    return map.detach();
}

}  // namespace

int KMapControl::fromCVDOC(const char* path) {
    if (!path) return 0;
    KCPDebug(kTrace, "fromCVDOC begin %s", path);
    const std::optional<std::string> content = KCPReadWholeFile(path, kMaxMapDocumentBytes);
    tinyxml2::XMLDocument document;
    const bool loaded =
        content && document.Parse(content->data(), content->size()) == tinyxml2::XML_SUCCESS;
    KCPDebug(kTrace, "fromCVDOC loadOkay=%d", loaded ? 1 : 0);
    if (!loaded) return 0;
    const std::optional<std::string> folder = KCPPathDirectory(path);
    if (!folder) return 0;
    KCPDebug(kTrace, "fromCVDOC begin load ok docpath=%s", folder->c_str());
    const XMLElement* mapElement = documentMap(document);
    if (!mapElement) return 0;

    const DocumentView view = readView(mapElement);
    const KRef<KMap> map(readMap(mapElement, path, *folder));
    setMap(map.get());
    if (view.center) setMapCenter(KPoint(view.center->first, view.center->second));
    if (view.scale) setMapScale(*view.scale);
    if (view.dodgeLabels && m_paintenv) m_paintenv->setDodgeLabel(*view.dodgeLabels ? 1 : 0);
    return 1;
}
