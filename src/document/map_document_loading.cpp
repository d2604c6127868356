/*
 * Recognises map document paths and loads a document into a control, reporting how much of it
 * could be opened. KMapControl::fromCVDOC does the reading; once it succeeds, the file is parsed a
 * second time just to count its entries, and the new map tells how many are unavailable.
 */
#include "document/map_document_loading.h"

#include <tinyxml2.h>

#include <cctype>
#include <filesystem>

#include "kcp/kcp_error.h"
#include "map/map.h"
#include "map/map_control.h"

namespace {

// The number of layer entries under "MAP" (every child element counts, as
// the reader treats every one as a layer); 0 when the file has none.
int countLayerEntries(const std::string& path) {
    tinyxml2::XMLDocument document;
    // A failed second parse only makes the count 0; the map is already loaded by then.
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return 0;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    const tinyxml2::XMLElement* map = root ? root->FirstChildElement("MAP") : nullptr;
    int entries = 0;
    for (const tinyxml2::XMLElement* entry = map ? map->FirstChildElement() : nullptr; entry;
         entry = entry->NextSiblingElement()) {
        ++entries;
    }
    return entries;
}

}  // namespace

bool isMapDocumentPath(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // The four characters include the dot. A file named just ".xml" has no extension for
    // std::filesystem and is not accepted.
    if (extension.size() != 4) return false;
    std::string lower;
    for (const char c : extension)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == ".xml";
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    // Works on the text alone: "/a/b/../c" becomes "/a/c" without looking at the disk.
    return absolute.lexically_normal().string();
}

KLoadedMapDocument loadMapDocument(KMapControl& control, const std::string& path,
                                   std::string& error) {
    KLoadedMapDocument result;
    std::error_code ignored;
    // A folder, or a path whose status cannot be read, is turned away here as well.
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = "no such file";
        return result;
    }
    // Clears any earlier failure, which would otherwise be taken below for the reason this
    // document did not load.
    KCPErrorReset();
    if (!control.fromCVDOC(path.c_str())) {
        // The reader reports why; its message names the file.
        error = KCPGetLastErrorType() == KCE_Failure
                    ? std::string(KCPGetLastErrorMsg())
                    : "not a map document (XML with the root \"CVDOC\", \"VERSION\" \"1.0\" "
                      "and a \"MAP\")";
        return result;
    }
    result.loaded = true;
    result.entries = countLayerEntries(path);
    // Read only after success, when the control's map is the one from this document.
    result.skipped = static_cast<int>(control.getMap()->getUnavailableLayerCount());
    return result;
}
