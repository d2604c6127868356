/*
 * Decides from a source's parameters and data set name whether it may be opened, answering with a
 * reason for refusal or with nothing. refusedDataSource first looks at every string parameter,
 * whichever driver is named, then at the data set name, and last finds the driver's row in kRules
 * and lets refusedByRule check the extension. The first objection found is the one returned.
 */
#include "document/data_source_policy.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

std::string lowerCase(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<std::string> stringParameter(const KParameters& parameters, const char* name) {
    const KData* value = parameters.findParameter(name);
    if (!value || value->getType() != KDT_String) return std::nullopt;
    const char* text = static_cast<const KDataString*>(value)->getValue();
    return std::string(text ? text : "");
}

// The extension parameter a driver reads and the values it may have; none
// for a driver outside the table.
struct DriverRule {
    const char* driver;
    const char* extensionKey;
    std::initializer_list<const char*> extensions;
    bool extensionRequired;
};

const DriverRule kRules[] = {
    {"SHAPE", nullptr, {}, false},        {"KSP", "KSPEXT", {"ksp", "gsf"}, false},
    {"KVR", nullptr, {}, false},          {"GDAL", "EXT", {"tif", "img", "png"}, true},
    {"OGR", "EXT", {"tab", "dxf"}, true}, {"MEMORY", nullptr, {}, false},
};

// An empty answer means no objection. GDAL without "EXT" is refused, KSP without "KSPEXT" is not;
// an "EXT" of "TIF" matches "tif" once lowered.
std::optional<std::string> refusedByRule(const DriverRule& rule, const KParameters& parameters) {
    if (!rule.extensionKey) return std::nullopt;
    const std::optional<std::string> extension = stringParameter(parameters, rule.extensionKey);
    if (!extension) {
        if (!rule.extensionRequired) return std::nullopt;
        return std::string("the ") + rule.driver + " driver needs \"" + rule.extensionKey + "\"";
    }
    for (const char* allowed : rule.extensions) {
        if (*extension == allowed || lowerCase(*extension) == allowed) return std::nullopt;
    }
    return std::string("the ") + rule.driver + " driver does not open \"" + *extension +
           "\" files here";
}

}  // namespace

bool isVirtualOrInline(const std::string& text) {
    // Leading white space is skipped, so "  <VRTDataset" counts as inline too.
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && text[start] == '<') return true;
    // GDAL takes "/vsi..." as a virtual file system at the start of a path,
    // also once "." and ".." steps have been taken out, and some drivers
    // fetch URLs themselves.
    std::string lower = lowerCase(text.substr(start == std::string::npos ? 0 : start));
    std::replace(lower.begin(), lower.end(), '\\', '/');
    const std::string normal = std::filesystem::path(lower).lexically_normal().generic_string();
    // rfind from position 0 can match only at the start. "\vsizip\a" matches once its slashes are
    // turned, "/./vsizip/a" once normalised. "://" is looked for in the text before normalising,
    // which would shorten "//" to "/".
    return lower.rfind("/vsi", 0) == 0 || normal.rfind("/vsi", 0) == 0 ||
           lower.find("://") != std::string::npos;
}

std::optional<std::string> refusedDataSource(const KParameters& parameters,
                                             const std::string& dataSetName) {
    for (std::uint32_t i = 0; i < parameters.getCount(); ++i) {
        const KData* value = parameters.getValue(i);
        if (!value || value->getType() != KDT_String) continue;
        const char* text = static_cast<const KDataString*>(value)->getValue();
        if (text && isVirtualOrInline(text)) {
            return std::string("\"") + parameters.getName(i) +
                   "\" names no plain file (a virtual file system or an inline dataset)";
        }
    }
    if (isVirtualOrInline(dataSetName) || dataSetName.find_first_of("/\\") != std::string::npos) {
        return "the data set name \"" + dataSetName + "\" names no plain file";
    }
    const std::optional<std::string> driver = stringParameter(parameters, "DRIVER");
    for (const DriverRule& rule : kRules) {
        // Driver names are compared with case, so "shape" finds no row and is refused after the
        // loop, as is a missing driver.
        if (driver && *driver == rule.driver) return refusedByRule(rule, parameters);
    }
    return "the driver \"" + driver.value_or("") + "\" is not one a map document may name";
}
