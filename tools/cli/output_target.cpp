/*
 * Works out which files on disk a data file or a map's layers are read from, and decides whether a
 * path may be written given such a list. For a map, each layer's path is rebuilt from its data
 * source's parameters and then widened with the companion files found beside it. The resulting
 * lists are what the output check compares a target with. Nothing is opened or kept between calls:
 * every answer comes from stat at that moment, so a file created later is not seen.
 */
#include "output_target.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "data/data_set.h"
#include "data/data_source.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/layer.h"
#include "map/map.h"

namespace {

// The extensions a driver reads beside the data file, by the data file's
// extension.
struct Companions {
    // Lower case and without the dot, because the lookup compares it with the path's lower-cased
    // extension.
    const char* extension;
    std::vector<const char*> others;
};

const Companions kCompanions[] = {
    {"shp", {"shx", "dbf", "prj", "cpg", "kai", "qix"}},
    {"ksp", {"kpi", "kdb", "prj", "kai"}},
    {"gsf", {"kpi", "kdb", "prj", "kai"}},
    {"tab", {"dat", "map", "id", "ind"}},
    {"tif", {"tfw", "wld", "aux"}},
    {"png", {"pgw", "wld", "aux"}},
    {"img", {"ige", "rrd", "aux"}},
    {"xml", {"prj"}},
    {"kvr", {"prj"}},
};

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

const char* stringParameter(const KParameters& parameters, const char* name) {
    const KData* value = parameters.findParameter(name);
    // The type is checked before the downcast, so a parameter of another type counts as missing.
    return value && value->getType() == KDT_String
               ? static_cast<const KDataString*>(value)->getValue()
               : nullptr;
}

// The data file a layer's source and set name: its folder, the set's name
// and the extension its driver reads.
std::string layerDataPath(const KLayer& layer) {
    // Any missing link in this chain gives an empty path, which layerFilesOf skips.
    const KDataSet* dataSet = layer.getDataSet();
    const KDataSource* source = dataSet ? dataSet->getDataSource() : nullptr;
    const KParameters* parameters = source ? source->getParameters() : nullptr;
    if (!parameters || !dataSet->getName()) return std::string();
    const char* dir = stringParameter(*parameters, "DIR");
    const char* driver = stringParameter(*parameters, "DRIVER");
    if (!dir || !driver) return std::string();
    std::string extension;
    if (std::strcmp(driver, "SHAPE") == 0) extension = "shp";
    if (std::strcmp(driver, "KVR") == 0) extension = "kvr";
    if (std::strcmp(driver, "KSP") == 0) {
        const char* kspExtension = stringParameter(*parameters, "KSPEXT");
        extension = kspExtension ? kspExtension : "ksp";
    }
    // EXT overrides the driver's default and is the only source of an extension for other drivers.
    // DIR "/d", set "roads" and driver "SHAPE" give "/d/roads.shp" without it.
    if (const char* ext = stringParameter(*parameters, "EXT")) extension = ext;
    if (extension.empty()) return std::string();
    return std::string(dir) + "/" + dataSet->getName() + "." + extension;
}

}  // namespace

std::vector<std::string> dataFilesOf(const std::string& path) {
    std::vector<std::string> files{path};
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder: "a.b/roads" has no extension
    // to look up.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return files;
    const std::string stem = path.substr(0, dot + 1);
    const std::string extension = lowerCase(path.substr(dot + 1));
    for (const Companions& entry : kCompanions) {
        if (extension != entry.extension) continue;
        for (const char* other : entry.others) {
            // For "/d/roads.SHP" this tries both "/d/roads.shx" and "/d/roads.SHX". Where case is
            // ignored both may match, and the repeated entry does not change the later comparison.
            for (const std::string& spelling : {std::string(other), upperCase(other)}) {
                if (exists(stem + spelling)) files.push_back(stem + spelling);
            }
        }
    }
    // GDAL's metadata and overviews of any raster are named after the whole
    // file name.
    for (const char* suffix : {".aux.xml", ".ovr"}) {
        if (exists(path + suffix)) files.push_back(path + suffix);
    }
    return files;
}

std::vector<std::string> layerFilesOf(const KMap& map) {
    std::vector<std::string> files;
    for (std::uint32_t i = 0; i < map.getLayerCount(); ++i) {
        const std::string path = layerDataPath(*map.getLayer(static_cast<int>(i)));
        if (path.empty()) continue;
        const std::vector<std::string> layerFiles = dataFilesOf(path);
        files.insert(files.end(), layerFiles.begin(), layerFiles.end());
    }
    return files;
}

std::string refusedOutput(const std::string& target, const std::vector<std::string>& inputs) {
    struct stat output;
    // A target that stat cannot find is accepted, as there is no existing file to compare.
    if (::stat(target.c_str(), &output) != 0) return std::string();
    if (!S_ISREG(output.st_mode)) return target + ": exists and is not a regular file";
    for (const std::string& input : inputs) {
        struct stat status;
        // Inputs that cannot be found are passed over. Both numbers must match, since an inode
        // number is unique only within its device.
        if (::stat(input.c_str(), &status) == 0 && status.st_dev == output.st_dev &&
            status.st_ino == output.st_ino) {
            return target + ": is one of the files the command reads (" + input + ")";
        }
    }
    return std::string();
}
