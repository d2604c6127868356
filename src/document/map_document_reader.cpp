// KMapControl::fromCVDOC: reads a map document into a new map.
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "crs/coordinate_reference_system.h"
#include "document/document_file_p.h"
#include "document/document_text_p.h"
#include "document/layer_entry_reader_p.h"
#include "document/map_document.h"
#include "document/unavailable_entry_p.h"
#include "geometry/rect_union.h"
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

// A scale of 0, a negative one or one that is not a finite number, and a
// centre that is not finite, would leave nothing to see.
bool isUsable(const DocumentView& view) {
    const bool scale = !view.scale || (std::isfinite(*view.scale) && *view.scale > 0);
    const bool center =
        !view.center || (std::isfinite(view.center->first) && std::isfinite(view.center->second));
    return scale && center;
}

// The extent of every layer with a usable one; none when there is none.
std::optional<KRect> layersExtent(const KMap& map) {
    std::optional<KRect> extent;
    for (std::uint32_t i = 0; i < map.getLayerCount(); ++i) {
        const KRect box = map.getLayer(static_cast<int>(i))->getEnvelope();
        const bool usable = std::isfinite(box.m_left) && std::isfinite(box.m_right) &&
                            std::isfinite(box.m_top) && std::isfinite(box.m_bottom) &&
                            box.m_left < box.m_right && box.m_bottom < box.m_top;
        if (!usable) continue;
        if (!extent) {
            extent = box;
            continue;
        }
        KIncludeRect(*extent, box);
    }
    return extent;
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

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence; none when the whole text is UTF-8.
std::optional<std::size_t> firstNonUtf8Byte(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || at + length > text.size()) return at;
        for (int i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) >> 6) != 2) return at;
        }
        at += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

// The document's text; none, with the reason reported, when it is too
// large or cannot be read.
std::optional<std::string> readDocumentText(const char* path) {
    std::optional<std::string> content = KCPReadWholeFile(path, kMaxMapDocumentBytes);
    if (content) return content;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxMapDocumentBytes) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "%s: %ju bytes, more than a map document may hold (%zu)", path, size,
                 kMaxMapDocumentBytes);
    } else {
        KCPError(KCE_Failure, KCPE_AppDefined, "%s: cannot be read", path);
    }
    return std::nullopt;
}

// tinyxml2's name of a parse error in words: "XML_ERROR_PARSING_ELEMENT"
// is "parsing element".
std::string parseErrorWords(const char* name) {
    std::string words = name ? name : "";
    const std::string prefix = "XML_ERROR_";
    if (words.rfind(prefix, 0) == 0) words.erase(0, prefix.size());
    for (char& c : words)
        c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return words;
}

// Parses the text; false, with the reason reported, when it is not XML a
// map document can be read from.
bool parseDocument(const char* path, const std::string& content, tinyxml2::XMLDocument& document) {
    if (document.Parse(content.data(), content.size()) == tinyxml2::XML_SUCCESS) return true;
    if (document.ErrorID() == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED) {
        KCPError(KCE_Failure, KCPE_AppDefined, "%s: its elements are nested more than %d deep",
                 path, TINYXML2_MAX_ELEMENT_DEPTH);
    } else {
        KCPError(KCE_Failure, KCPE_AppDefined, "%s: not well-formed XML (line %d: %s)", path,
                 document.ErrorLineNum(), parseErrorWords(document.ErrorName()).c_str());
    }
    return false;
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

// A layer keeps one set of label settings: a document giving a layer
// several "LABEL" elements could not be saved again as it was read, so it
// is refused whole.
bool hasOneLabelPerLayer(const XMLElement* mapElement, const char* path) {
    int number = 0;
    for (const XMLElement* entry = mapElement->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        ++number;
        int labels = 0;
        for (const XMLElement* label = entry->FirstChildElement("LABEL"); label;
             label = label->NextSiblingElement("LABEL")) {
            ++labels;
        }
        if (labels > 1) {
            KCPError(KCE_Failure, KCPE_AppDefined,
                     "%s: its layer %d (\"%s\") has %d \"LABEL\" elements; a layer has one",
                     path, number, entry->Name(), labels);
            return false;
        }
    }
    return true;
}

}  // namespace

int KMapControl::fromCVDOC(const char* path) {
    if (!path) return 0;
    KCPDebug(kTrace, "fromCVDOC begin %s", path);
    const std::optional<std::string> content = readDocumentText(path);
    tinyxml2::XMLDocument document;
    const bool loaded = content && parseDocument(path, *content, document);
    KCPDebug(kTrace, "fromCVDOC loadOkay=%d", loaded ? 1 : 0);
    if (!loaded) return 0;
    // Its texts are read as UTF-8 whatever they are; the reader goes on,
    // but says where they stop being so.
    if (const std::optional<std::size_t> bad = firstNonUtf8Byte(*content)) {
        KCPError(KCE_Warning, KCPE_AppDefined,
                 "%s: not UTF-8 text (byte %zu is not); texts may read wrongly", path, *bad);
    }
    const std::optional<std::string> folder = KCPPathDirectory(path);
    if (!folder) return 0;
    KCPDebug(kTrace, "fromCVDOC begin load ok docpath=%s", folder->c_str());
    const XMLElement* mapElement = documentMap(document);
    if (!mapElement) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "%s: not a map document (its root must be \"CVDOC\" with \"VERSION\" "
                 "\"1.0\" and a \"MAP\")",
                 path);
        return 0;
    }

    if (!hasOneLabelPerLayer(mapElement, path)) return 0;

    const DocumentView view = readView(mapElement);
    const KRef<KMap> map(readMap(mapElement, path, *folder));
    setMap(map.get());
    if (isUsable(view)) {
        if (view.center) setMapCenter(KPoint(view.center->first, view.center->second));
        if (view.scale) setMapScale(*view.scale);
    } else {
        KCPError(KCE_Warning, KCPE_AppDefined,
                 "%s: the \"CENTER\" or \"SCALE\" of its \"MAP\" is no usable view; the map "
                 "shows the extent of its layers",
                 path);
        const std::optional<KRect> extent = layersExtent(*map);
        if (extent) setMapBounds(*extent);
    }
    if (view.dodgeLabels && m_paintenv) m_paintenv->setDodgeLabel(*view.dodgeLabels ? 1 : 0);
    return 1;
}
