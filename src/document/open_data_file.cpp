/*
 * Turns a path into an open data set in stages: split the path, pick a driver by extension, turn
 * away what is not a plain existing file, fill the parameters, get a data source from them and
 * have it open the name. A stage that fails sets error and returns at once with dataSet still
 * null, so each later stage can rely on the earlier ones. Engine messages are collected only
 * around the final open, by a handler tied to the lifetime of a local object.
 */
#include "document/open_data_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include "data/data_source.h"
#include "data/driver_registry.h"
#include "document/data_source_policy.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/driver_registration.h"

namespace {

// The entries Add Data puts after "DIR" for an extension, compared with its
// all-lower-case and all-upper-case spelling only.
struct ExtensionEntry {
    const char* lower;
    const char* upper;
    const char* driver;
    // "KSPEXT" or "EXT", or none.
    const char* extraKey;
    const char* extraValue;
};

// Where extensions share a driver, the extra pair tells it which one was meant: "tif" and "img"
// both go to GDAL, with different EXT values.
constexpr ExtensionEntry kExtensions[] = {
    {"shp", "SHP", "SHAPE", nullptr, nullptr}, {"ksp", "KSP", "KSP", "KSPEXT", "ksp"},
    {"gsf", "GSF", "KSP", "KSPEXT", "gsf"},    {"kvr", "KVR", "KVR", nullptr, nullptr},
    {"tif", "TIF", "GDAL", "EXT", "tif"},      {"img", "IMG", "GDAL", "EXT", "img"},
    {"png", "PNG", "GDAL", "EXT", "png"},      {"tab", "TAB", "OGR", "EXT", "tab"},
    {"dxf", "DXF", "OGR", "EXT", "dxf"},
};

const ExtensionEntry* entryFor(const std::string& extension) {
    for (const ExtensionEntry& entry : kExtensions) {
        if (extension == entry.lower || extension == entry.upper) return &entry;
    }
    return nullptr;
}

void addString(KParameters& parameters, const char* name, const std::string& text) {
    KDataString value(text.c_str());
    parameters.addParameter(&value, name);
}

// The parts of a path Add Data uses. A file named without a folder is in
// the working folder ("."), and one at the root keeps "/" as its folder, so
// that no driver builds a path at the root from an empty folder.
struct PathParts {
    std::string folder;
    std::string name;
    std::string extension;
};

std::string folderOf(const std::string& path, std::size_t slash) {
    if (slash == std::string::npos) return std::string(1, '.');
    if (slash == 0) return std::string(1, '/');
    return path.substr(0, slash);
}

// The dot is searched in the file part only, so "/a.b/roads.x.shp" gives folder "/a.b", name
// "roads.x" and extension "shp". Without a dot, npos as the length makes substr take the whole
// file as the name.
PathParts splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    return PathParts{folderOf(path, slash), file.substr(0, dot),
                     dot == std::string::npos ? std::string() : file.substr(dot + 1)};
}

// The engine's reports while a data set opens. When it does not open, they
// are why; when it does, they are passed on as they came.
class OpeningReports {
public:
    // The handler is registered with this object's address, which is why copying is deleted; the
    // destructor's pop has to meet this push.
    OpeningReports() { KCPPushErrorHandlerEx(&OpeningReports::collect, this); }
    ~OpeningReports() { KCPPopErrorHandler(); }
    OpeningReports(const OpeningReports&) = delete;
    OpeningReports& operator=(const OpeningReports&) = delete;

    // The failures (else the warnings) joined with "; "; empty when none.
    std::string reason() const {
        std::string joined;
        // Warnings are looked at only if the first pass found no failure. A message already
        // contained in the joined text is skipped, which drops repeats and also empty messages.
        for (const int eclass : {KCE_Failure, KCE_Warning}) {
            for (const Report& report : m_reports) {
                if (report.eclass < eclass || joined.find(report.message) != std::string::npos)
                    continue;
                joined += (joined.empty() ? "" : "; ") + report.message;
            }
            if (!joined.empty()) break;
        }
        return joined;
    }

    // The collector has to be off while the reports are raised again, or they would come back into
    // the vector being walked. It is pushed again afterwards so that the destructor's pop still
    // has its partner.
    void passOn() {
        KCPPopErrorHandler();
        for (const Report& report : m_reports)
            KCPError(report.eclass, report.errorNo, "%s", report.message.c_str());
        m_reports.clear();
        KCPPushErrorHandlerEx(&OpeningReports::collect, this);
    }

private:
    struct Report {
        int eclass;
        int errorNo;
        std::string message;
    };

    // Debug messages go straight through and so never become part of a reason.
    static void collect(int eclass, int errorNo, const char* message) {
        auto* self = static_cast<OpeningReports*>(KCPGetErrorHandlerUserData());
        if (eclass == KCE_Debug) {
            KCPDefaultErrorHandler(eclass, errorNo, message);
            return;
        }
        self->m_reports.push_back(Report{eclass, errorNo, message ? message : ""});
    }

    std::vector<Report> m_reports;
};

}  // namespace

KOpenedDataFile openDataFile(const std::string& path, std::string& error) {
    registerDefaultDrivers();
    KOpenedDataFile opened;
    const PathParts parts = splitPath(path);
    const ExtensionEntry* entry = entryFor(parts.extension);
    if (!entry) {
        error = "no driver reads files with the extension \"" + parts.extension + "\"";
        return opened;
    }
    // Tested before the disk checks, so that such a path gets this message and not "no such file".
    if (isVirtualOrInline(path)) {
        error = "not a plain file (a virtual file system or an inline dataset)";
        return opened;
    }
    // The overloads with an error code do not throw; a path that cannot be examined counts as
    // absent.
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        error = "no such file";
        return opened;
    }
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = "not a regular file";
        return opened;
    }
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "DIR", parts.folder);
    addString(*parameters, "DRIVER", entry->driver);
    if (entry->extraKey) addString(*parameters, entry->extraKey, entry->extraValue);
    // Set before the refusal check, so a refused file's answer still names its driver.
    opened.driver = entry->driver;
    if (const auto refusal = refusedDataSource(*parameters, parts.name)) {
        error = *refusal;
        return opened;
    }

    KDataSource* source = openDataSource(parameters.get());
    if (!source) {
        error = std::string("the driver ") + entry->driver + " is not available";
        return opened;
    }
    OpeningReports reports;
    opened.dataSet = source->openDataSet(parts.name.c_str());
    if (opened.dataSet) {
        reports.passOn();
        return opened;
    }
    // A driver may fail without a report; error must still say something.
    error = reports.reason();
    if (error.empty()) error = "the " + opened.driver + " driver cannot open it";
    return opened;
}
