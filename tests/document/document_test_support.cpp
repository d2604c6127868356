/*
 * Builds the comparison texts, data sets and scratch files that the document tests work with.
 * describeMap asks describeLayer for each layer, which goes on through describeRender and
 * describePaint down to fonts, symbols and shapes, and the text of a lower level is spliced into
 * the one above. The data set helpers register the default drivers, fill a KParameters list and
 * hand it to openDataSource. Further helpers read and write whole files, list a folder and collect
 * names from parsed XML.
 */
#include "document_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "crs/coordinate_reference_system.h"
#include "data/data_set.h"
#include "data/data_source.h"
#include "data/driver_registry.h"
#include "data/memory/memory_data_set.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/driver_registration.h"
#include "map/feature_layer.h"
#include "map/label_render.h"
#include "map/layer.h"
#include "map/map.h"
#include "map/map_control.h"
#include "map/paint_env.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "symbols/kcp_paint.h"

namespace {

// Seventeen significant digits are enough to tell two different finite doubles apart, so equal
// texts mean equal values. For example 0.1 prints as 0.10000000000000001.
std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The value is padded to eight hex digits, so 0xff00 gives 0000ff00 and colours line up when two
// texts are compared.
std::string color(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// The type goes in front of the value, so the integer 1 and the string '1' give different texts.
std::string describeData(const KData* value) {
    // A null value is switched on as 0 and so ends in the default case together with the types not
    // listed.
    switch (value ? value->getType() : 0) {
        case KDT_Integer:
            return "int " + std::to_string(static_cast<const KDataInt*>(value)->getValue());
        case KDT_Double:
            return "double " + number(static_cast<const KDataDouble*>(value)->getValue());
        case KDT_String: {
            const char* text = static_cast<const KDataString*>(value)->getValue();
            // A string value can hold a null pointer. It gets a text of its own, so it differs
            // from an empty string, which reads string ''.
            return text ? "string '" + std::string(text) + "'" : "absent string";
        }
        default:
            return "no value";
    }
}

std::string describeFont(const kcp_font* font) {
    if (!font) return "no font";
    return "font '" + font->m_name + "' size " + std::to_string(font->m_size) + " colour " +
           color(font->m_color) + " underline " + std::to_string(font->m_underline);
}

std::string describeElement(const kcp_element* element) {
    if (!element) return "no shape";
    std::ostringstream out;
    switch (element->getElementType()) {
        case KCP_ELEMENT_LINE:
        case KCP_ELEMENT_POLYGON: {
            const auto* line = static_cast<const kcp_line*>(element);
            out << (element->getElementType() == KCP_ELEMENT_LINE ? "line" : "polygon");
            for (const kcp_point& point : line->m_points)
                out << " " << point.m_x << "," << point.m_y;
            break;
        }
        case KCP_ELEMENT_ELLIPTICAL: {
            const auto* ellipse = static_cast<const kcp_elliptical*>(element);
            out << "ellipse " << ellipse->m_x << "," << ellipse->m_y << " " << ellipse->m_width
                << "x" << ellipse->m_height;
            break;
        }
        case KCP_ELEMENT_RECT: {
            const auto* rect = static_cast<const kcp_rect*>(element);
            out << "rect " << rect->m_left << "," << rect->m_top << "," << rect->m_right << ","
                << rect->m_bottom;
            break;
        }
        // Other shapes show their type number alone, so two of them that differ in their fields
        // still read the same.
        default:
            out << "shape of type " << element->getElementType();
    }
    return out.str();
}

std::string describeSymbol(const kcp_pointsymbol* symbol) {
    if (!symbol) return "no symbol";
    std::ostringstream out;
    // The offsets belong to the base class and are written before the casts below pick the kind of
    // symbol.
    out << "offset " << symbol->m_offsetx << "," << symbol->m_offsety << " ";
    if (const auto* element = dynamic_cast<const kcp_pointsymbolelement*>(symbol)) {
        out << "element width " << element->m_width << " line " << color(element->m_linecolor)
            << " fill " << color(element->m_fillcolor) << " lock " << element->m_lockcolor << " "
            << describeElement(element->m_element.get());
    } else if (const auto* file = dynamic_cast<const kcp_pointsymbolbmpfile*>(symbol)) {
        // The last item is 1 or 0 for whether a bitmap is held, so two symbols with the same file
        // name differ when one of them has no image.
        out << "bitmap '" << file->m_filename << "' transparent " << file->m_hasalphacolor << " "
            << color(file->m_alphacolor) << " loaded " << (file->m_bitmap != nullptr);
    } else if (const auto* glyph = dynamic_cast<const kcp_pointsymbolfont*>(symbol)) {
        out << "glyph " << glyph->m_charcode << " " << describeFont(glyph->m_font.get());
    } else {
        out << "symbol of type " << symbol->getSymbolType();
    }
    return out.str();
}

// Parameters are written in index order, so two lists with the same pairs in another order give
// different texts.
std::string describeParameters(const KParameters* parameters) {
    if (!parameters) return "no parameters";
    std::string text;
    for (std::uint32_t i = 0; i < parameters->getCount(); ++i) {
        // A string goes in bare, as in DRIVER=SHAPE; while other types, and a null value, go
        // through describeData and carry its wording.
        const KData* value = parameters->getValue(i);
        const bool isString = value && value->getType() == KDT_String;
        // Reopened parameters are all strings: compare the texts.
        text +=
            std::string(parameters->getName(i)) + "=" +
            (isString ? static_cast<const KDataString*>(value)->getValue() : describeData(value)) +
            ";";
    }
    return text;
}

// Looks the extension up in the table, matching case exactly. For "tif" it returns "GDAL" and sets
// ext to "tif"; for "shp" it returns "SHAPE" and leaves ext as the caller had it, so the caller
// passes an empty string in. An extension outside the table gives an empty driver name.
std::string driverOfExtension(const std::string& extension, std::string* ext) {
    const struct {
        const char* extension;
        const char* driver;
        const char* ext;
    } kinds[] = {{"shp", "SHAPE", nullptr}, {"tif", "GDAL", "tif"}, {"img", "GDAL", "img"},
                 {"png", "GDAL", "png"},    {"tab", "OGR", "tab"},  {"dxf", "OGR", "dxf"},
                 {"kvr", "KVR", nullptr}};
    for (const auto& kind : kinds) {
        if (extension == kind.extension) {
            if (kind.ext) *ext = kind.ext;
            return kind.driver;
        }
    }
    return std::string();
}

// addParameter takes the value first and the name second, the other way round from this helper.
void addString(KParameters& parameters, const char* name, const std::string& value) {
    const KDataString text(value.c_str());
    parameters.addParameter(&text, name);
}

}  // namespace

// An unset and an empty TMPDIR both fall back to /tmp. mkdtemp creates the folder and writes its
// unique name over the six X characters, which is why the pattern is a string that can be changed.
// If it fails, m_path stays empty.
ScratchFolder::ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/cvdoc-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // The empty check covers a folder that was not created. With the error_code overload a failed
    // removal does not throw a filesystem_error out of the destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
}

std::string testData(const std::string& relative) {
    return std::string(CORVANE_TEST_DATA) + "/" + relative;
}

std::string describePaint(const kcp_paint* paint) {
    if (!paint) return "no paint";
    std::ostringstream out;
    if (paint->m_pen) {
        out << "pen " << paint->m_pen->m_style << " " << paint->m_pen->m_width << " "
            << color(paint->m_pen->m_color);
    } else {
        out << "no pen";
    }
    // The cast succeeds for solid brushes alone, so a brush of another class reads the same as a
    // missing one.
    if (const auto* brush = dynamic_cast<const kcp_solidbrush*>(paint->m_brush.get())) {
        out << "; brush " << color(brush->m_color);
    } else {
        out << "; no brush";
    }
    out << "; " << describeFont(paint->m_font.get());
    if (paint->m_pointstyle) {
        out << "; symbols [";
        for (const auto& symbol : paint->m_pointstyle->m_symbols) {
            out << describeSymbol(symbol.get()) << "; ";
        }
        out << "]";
    } else {
        out << "; no point style";
    }
    return out.str();
}

// The casts give null for a null render, so that case and render classes not handled here both end
// in "no render".
std::string describeRender(const KFeatureRender* render) {
    if (const auto* unique = dynamic_cast<const KFeatureRenderUnique*>(render)) {
        std::string text = std::string("unique on '") +
                           (unique->getFieldName() ? unique->getFieldName() : "(none)") +
                           "' default " + describePaint(unique->getPaint());
        // Entries are listed by index, one to a line, so a change in their order shows as a
        // difference too.
        for (int i = 0; i < static_cast<int>(unique->getEntryCount()); ++i) {
            text += "\n  " + describeData(unique->getValueAt(i)) + ": " +
                    describePaint(unique->getPaintAt(i));
        }
        return text;
    }
    if (const auto* simple = dynamic_cast<const KFeatureRenderSimple*>(render)) {
        return "simple " + describePaint(simple->getPaint());
    }
    return "no render";
}

// The text of a real layer ends with a line break on both return paths, and describeMap relies on
// that when it puts layers one after another.
std::string describeLayer(const KLayer* layer) {
    if (!layer) return "no layer";
    std::ostringstream out;
    out << layer->getClassName() << " '" << (layer->getName() ? layer->getName() : "(none)")
        << "' visible " << layer->m_visible << " scale " << number(layer->m_scalemin) << ".."
        << number(layer->m_scalemax) << "\n";
    if (const KDataSet* dataSet = layer->getDataSet()) {
        out << "  data set '" << dataSet->getName() << "' source "
            << describeParameters(
                   dataSet->getDataSource() ? dataSet->getDataSource()->getParameters() : nullptr)
            << "\n";
    } else {
        out << "  no data set\n";
    }
    if (const auto* featureLayer = dynamic_cast<const KFeatureLayer*>(layer)) {
        out << "  render " << describeRender(featureLayer->getRender()) << "\n";
        // Label settings are part of a map only with a label expression:
        // without one they draw nothing, and documents do not keep them.
        const char* expression = featureLayer->getLabelExpression();
        if (!expression) {
            out << "  no labels\n";
            return out.str();
        }
        out << "  label '" << expression << "' weight " << featureLayer->m_labelweight << " scale "
            << number(featureLayer->m_labelscalemin) << ".."
            << number(featureLayer->m_labelscalemax) << " line style "
            << featureLayer->getLineLabelRender()->m_style << " link "
            << featureLayer->getLineLabelRender()->m_linksame << "\n";
    }
    return out.str();
}

std::string describeMap(const KMapControl& control) {
    std::ostringstream out;
    out << "centre " << number(control.m_mapcenterx) << "," << number(control.m_mapcentery)
        << " scale " << number(control.m_mapscale) << " dodge "
        << (control.getPaintEnv() ? control.getPaintEnv()->m_dodgelabel : -1) << "\n";
    const KMap* map = control.getMap();
    if (!map) return out.str() + "no map\n";
    out << "crs " << (map->getCRS() ? map->getCRS()->toWkt() : std::string("none")) << "\n";
    for (std::uint32_t i = 0; i < map->getLayerCount(); ++i) {
        out << "layer " << i << ": " << describeLayer(map->getLayer(static_cast<int>(i)));
    }
    return out.str();
}

KDataSource* memorySource() {
    // This runs on each call, so registering the default drivers has to bear being repeated.
    registerDefaultDrivers();
    const KRef<KParameters> parameters(new KParameters());
    addString(*parameters, "DRIVER", "MEMORY");
    return openDataSource(parameters.get());
}

KMemoryDataSet* newMemoryDataSet(const std::string& name, const std::vector<KMemoryField>& fields,
                                 const char* crsWkt) {
    KDataSource* source = memorySource();
    // Closing comes before creating, so fields and rows left by an earlier test under the same
    // name do not carry over.
    source->closeDataSet(name.c_str());
    const KRef<KParameters> parameters(new KParameters());
    addString(*parameters, "NAME", name);
    // Indexed by the field's type value, so the order here must follow the KDT_ constants and a
    // type must lie within the array. The first slot just fills index 0.
    const char* typeNames[] = {"", "INT", "DOUBLE", "STRING"};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The numbers in the parameter names start at 1: fields[0] is described by FIELDNAME1 and
        // FIELDTYPE1.
        const std::string n = std::to_string(i + 1);
        addString(*parameters, ("FIELDNAME" + n).c_str(), fields[i].name);
        addString(*parameters, ("FIELDTYPE" + n).c_str(), typeNames[fields[i].type]);
    }
    if (crsWkt) addString(*parameters, "CRS", crsWkt);
    source->createDataSet(parameters.get());
    // The result is null when the data set does not open or is not a KMemoryDataSet.
    return dynamic_cast<KMemoryDataSet*>(source->openDataSet(name.c_str()));
}

KDataSet* openAsAddData(const std::string& path) {
    registerDefaultDrivers();
    const std::filesystem::path file(path);
    std::string ext;
    // For /d/nc.shp the extension is ".shp", and substr(1) drops the dot to give "shp". DIR then
    // becomes /d and the data set name "nc". The path must have an extension for this step.
    const std::string driver = driverOfExtension(file.extension().string().substr(1), &ext);
    if (driver.empty()) return nullptr;
    const KRef<KParameters> parameters(new KParameters());
    addString(*parameters, "DIR", file.parent_path().string());
    addString(*parameters, "DRIVER", driver);
    // EXT is added for the drivers whose table row names one; a shapefile source gets DIR and
    // DRIVER alone.
    if (!ext.empty()) addString(*parameters, "EXT", ext);
    KDataSource* source = openDataSource(parameters.get());
    return source ? source->openDataSet(file.stem().string().c_str()) : nullptr;
}

KLayer* layerOfFile(const std::string& path) {
    KDataSet* dataSet = openAsAddData(path);
    return dataSet ? dataSet->createLayer() : nullptr;
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// text, the same as an empty file.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An existing file is replaced. The stream is closed on return, so the file can be read back at
// once; the folder must already exist.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator has no fixed order, so sorting is what lets tests compare the list with
    // an expected one.
    std::sort(names.begin(), names.end());
    return names;
}

// The returned object owns the document, so elements taken from it are valid as long as the caller
// keeps it.
std::unique_ptr<ParsedXml> parseXml(const std::string& text) {
    auto parsed = std::make_unique<ParsedXml>();
    if (parsed->document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return nullptr;
    return parsed;
}

// A null element gives an empty list, so a lookup that found nothing can be passed straight in.
std::vector<std::string> attributeNames(const tinyxml2::XMLElement* element) {
    std::vector<std::string> names;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr;
         attribute; attribute = attribute->Next()) {
        names.push_back(attribute->Name());
    }
    return names;
}

std::vector<std::string> childNames(const tinyxml2::XMLElement* element) {
    std::vector<std::string> names;
    // Stepping by element leaves out comments and text between the children.
    for (const tinyxml2::XMLElement* child = element ? element->FirstChildElement() : nullptr;
         child; child = child->NextSiblingElement()) {
        names.push_back(child->Name());
    }
    return names;
}
