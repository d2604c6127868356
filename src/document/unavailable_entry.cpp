/*
 * Carries a layer entry through a read and a later save as printed XML text. On reading, the entry
 * is copied, its "DIR" is made whole, and the copy is printed along with the render it names. On
 * saving, the texts are parsed again, cloned into the target document and given new numbers, and
 * "DIR" is turned back into its stored form. The kept data path is derived from the same adjusted
 * copy, so it agrees with the kept text.
 */
#include <tinyxml2.h>

#include "document/document_dir.h"
#include "document/document_text_p.h"
#include "document/unavailable_entry_p.h"
#include "kcp/kcp_text.h"
#include "map/unavailable_layer.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

XMLElement* dataSourceOf(XMLElement* entry) {
    XMLElement* dataSet = entry->FirstChildElement("DATASET");
    return dataSet ? dataSet->FirstChildElement("DATASOURCE") : nullptr;
}

std::string printed(const XMLElement& element) {
    // With no file given the printer collects its output in memory, here in compact form.
    tinyxml2::XMLPrinter printer(nullptr, true);
    element.Accept(&printer);
    // CStrSize() counts the terminating null, which must not enter the string: "<A/>" reports 5
    // and 4 characters are copied.
    return std::string(printer.CStr(), printer.CStrSize() - 1);
}

// The file extension the entry's driver reads, as Add Data chooses it.
std::string extensionOf(const XMLElement& dataSource) {
    const char* driver = dataSource.Attribute("DRIVER");
    if (kdoc::isText(driver, "SHAPE")) return "shp";
    if (kdoc::isText(driver, "KVR")) return "kvr";
    // For this driver "KSPEXT" overrides the usual "ksp"; "EXT" is consulted only for drivers not
    // named here.
    if (kdoc::isText(driver, "KSP")) {
        const char* extension = dataSource.Attribute("KSPEXT");
        return extension ? extension : "ksp";
    }
    const char* extension = dataSource.Attribute("EXT");
    return extension ? extension : "";
}

// The data file the entry names, as far as it names one: its folder, its
// data set's name and the extension of its driver.
std::string dataPathOf(XMLElement* entry) {
    const XMLElement* dataSet = entry->FirstChildElement("DATASET");
    const XMLElement* dataSource = dataSourceOf(entry);
    const char* dir = dataSource ? dataSource->Attribute("DIR") : nullptr;
    const char* name = dataSet ? dataSet->Attribute("NAME") : nullptr;
    std::string path = dir ? dir : "";
    if (name) {
        // "DIR" may end with a slash or not: "/data" and "/data/" with the name "roads" and driver
        // "SHAPE" both give "/data/roads.shp". Without a name the path is the folder alone.
        if (!path.empty() && path.back() != '/') path += '/';
        path += name;
        const std::string extension = dataSource ? extensionOf(*dataSource) : "";
        if (!extension.empty()) path += "." + extension;
    }
    return KCPUTF8ToAnsi(path.c_str());
}

// Parses a kept element and copies it into the document; none when the
// text holds no element.
XMLElement* copiedInto(XMLDocument& document, const std::string& text) {
    XMLDocument scratch;
    if (scratch.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return nullptr;
    const XMLElement* element = scratch.FirstChildElement();
    if (!element) return nullptr;
    // Nodes live in their document's memory, and scratch is destroyed on return, so the element is
    // cloned into the target document. The clone is not linked anywhere yet; the caller has to
    // insert it.
    tinyxml2::XMLNode* copy = element->DeepClone(&document);
    return copy ? copy->ToElement() : nullptr;
}

}  // namespace

KUnavailableLayer* keepUnavailableEntry(const XMLElement* entry, const XMLElement* renders,
                                        const std::string& documentFolder) {
    XMLDocument scratch;
    // The entry is const and belongs to the document being read, so "DIR" is changed on a copy.
    // Scratch owns that copy and must outlive the printing below.
    XMLElement* copy = entry->DeepClone(&scratch)->ToElement();
    scratch.InsertEndChild(copy);
    if (XMLElement* dataSource = dataSourceOf(copy)) {
        if (const char* dir = dataSource->Attribute("DIR")) {
            dataSource->SetAttribute("DIR", openedDirValue(documentFolder, dir).c_str());
        }
    }
    const char* renderName = entry->Attribute("RENDER");
    // The name is tested first because FirstChildElement with a null name matches any element and
    // would pick up another layer's render.
    const XMLElement* render =
        renders && renderName ? renders->FirstChildElement(renderName) : nullptr;
    const char* name = entry->Attribute("NAME");
    return new KUnavailableLayer(name ? KCPUTF8ToAnsi(name) : std::string(), dataPathOf(copy),
                                 printed(*copy), render ? printed(*render) : std::string());
}

void writeUnavailableEntry(const KUnavailableLayer& kept, int number, XMLElement* map,
                           XMLElement* renders, int& renderCount,
                           const std::optional<std::string>& documentFolder) {
    XMLDocument& document = *map->GetDocument();
    XMLElement* entry = copiedInto(document, kept.getEntryText());
    // Text that yields no element adds nothing to the map and leaves renderCount unchanged.
    if (!entry) return;
    entry->SetName(kdoc::numberedName("LAYER", number).c_str());
    map->InsertEndChild(entry);
    XMLElement* dataSource = dataSourceOf(entry);
    const char* dir = dataSource ? dataSource->Attribute("DIR") : nullptr;
    // Without a document folder "DIR" stays as it was kept, in its whole form.
    if (dir && documentFolder) {
        dataSource->SetAttribute("DIR", storedDirValue(*documentFolder, dir).c_str());
    }
    // The render's old name may now be another layer's: the entry names
    // its own render under its new name, or none.
    XMLElement* render =
        kept.getRenderText().empty() ? nullptr : copiedInto(document, kept.getRenderText());
    if (!render) {
        entry->DeleteAttribute("RENDER");
        return;
    }
    // The count is raised before it is used: with 3 renders written, this one becomes "RENDER4"
    // and the caller's count is then 4.
    const std::string renderName = kdoc::numberedName("RENDER", ++renderCount);
    render->SetName(renderName.c_str());
    renders->InsertEndChild(render);
    entry->SetAttribute("RENDER", renderName.c_str());
}
