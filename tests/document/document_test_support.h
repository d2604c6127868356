#pragma once
// Shared pieces of the map document tests: a scratch folder, texts that
// describe paints, renders and whole maps field by field (so two maps
// compare as two texts and a difference shows where it is), and data sets
// opened the way the desktop program's Add Data opens them.

#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

class KDataSet;
class KDataSource;
class KFeatureRender;
class KLayer;
class KMapControl;
class KMemoryDataSet;
class kcp_paint;
struct KMemoryField;

// A new empty folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string testData(const std::string& relative);

std::string describePaint(const kcp_paint* paint);
std::string describeRender(const KFeatureRender* render);
std::string describeLayer(const KLayer* layer);
// The view, the dodge-labels flag, the map's CRS and every layer.
std::string describeMap(const KMapControl& control);

// The process's memory source, as a document reopens it ("DRIVER" "MEMORY").
KDataSource* memorySource();
// A memory data set of that name made afresh (an older one of the name is
// closed first).
KMemoryDataSet* newMemoryDataSet(const std::string& name, const std::vector<KMemoryField>& fields,
                                 const char* crsWkt = nullptr);

// The data set of a file, opened as Add Data opens it: "DIR" the folder,
// "DRIVER" (and "EXT") by the extension, the file name without extension;
// none when it does not open.
KDataSet* openAsAddData(const std::string& path);
// A new layer of the file's data set (owned by the caller), or none when
// the data set does not open or its driver makes no layer.
KLayer* layerOfFile(const std::string& path);

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
// Files of the folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);

// A parsed XML text; none from parseXml when it is not well-formed.
struct ParsedXml {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root() const { return document.FirstChildElement(); }
};
std::unique_ptr<ParsedXml> parseXml(const std::string& text);
// The attribute names of the element, in document order.
std::vector<std::string> attributeNames(const tinyxml2::XMLElement* element);
// The names of the element's child elements, in document order.
std::vector<std::string> childNames(const tinyxml2::XMLElement* element);
