#include "raster/gdal/gdal_data_source.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "raster/gdal/gdal_data_set.h"
#include "raster/gdal/gdal_driver.h"
#include "raster/gdal/gdal_side_files.h"

namespace {

constexpr const char* kTag = "KGDALDataSource";

// The text of a string parameter; none when it is missing, not a string or
// absent.
const char* stringParameter(const KParameters* parameters, const char* name) {
    const KData* value = parameters ? parameters->findParameter(name) : nullptr;
    if (!value || value->getType() != KDT_String) return nullptr;
    return static_cast<const KDataString*>(value)->getValue();
}

// DIR and the name joined, a dot and the extension. Folders written on
// Windows use "\", which is taken as "/"; an empty DIR is the working
// folder.
std::string rasterPath(const char* folder, const char* name, const std::string& extension) {
    std::string path = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    return KCPJoinPath(path, name) + "." + extension;
}

std::string withCase(const char* text, int (*convert)(int)) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return result;
}

// GDAL's read-only open, without GDAL printing its own complaint about a
// file that is not there: the caller tries a second name.
// metadataSrs: the coordinate system of a ".aux.xml" GDAL was not shown
// (see KGDALSideFiles).
GDALDatasetH openQuietly(const std::string& path, std::string& metadataSrs) {
    KCPDebug(kTag, "open %s", path.c_str());
    // GDAL would wait forever on a pipe named like an image.
    if (!KCPIsRegularFile(path)) return nullptr;
    KGDALSideFiles sideFiles(path);
    metadataSrs = sideFiles.refusedMetadataSrs();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // A data set decides once, when its metadata is first needed (listing
    // its files below at the latest), whether it reads it.
    const std::string pamBefore = CPLGetThreadLocalConfigOption("GDAL_PAM_ENABLED", "");
    if (!sideFiles.metadataReadable()) CPLSetThreadLocalConfigOption("GDAL_PAM_ENABLED", "NO");
    // Only the formats Add Data offers: no other driver (VRT, network
    // formats) may read what a file names.
    static const char* const kFormats[] = {"GTiff", "HFA", "PNG", nullptr};
    GDALDatasetH handle = GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, kFormats,
                                     nullptr, sideFiles.siblings());
    if (handle) {
        const std::string special = KGDALSpecialFileIn(handle);
        if (!special.empty()) {
            GDALClose(handle);
            handle = nullptr;
            CPLError(CE_Failure, CPLE_OpenFailed, "%s: not a regular file", special.c_str());
        }
    }
    CPLSetThreadLocalConfigOption("GDAL_PAM_ENABLED", pamBefore.empty() ? nullptr : pamBefore.c_str());
    CPLPopErrorHandler();
    return handle;
}

}  // namespace

KGDALDataSource::KGDALDataSource(KParameters* parameters)
    : KRasterDataSource("KGDALDataSource", parameters) {}

KGDALDataSource::~KGDALDataSource() = default;

KDataSet* KGDALDataSource::openDataSet(const char* name) {
    const char* folder = stringParameter(getParameters(), "DIR");
    const char* extension = stringParameter(getParameters(), "EXT");
    if (!name || !folder || !extension) return nullptr;
    KGDALRegisterFormats();
    const std::string path = rasterPath(folder, name, withCase(extension, std::tolower));
    std::string metadataSrs;
    GDALDatasetH handle = openQuietly(path, metadataSrs);
    // GDAL's reason for the name as given, before the second spelling is tried.
    std::string reason = handle ? std::string() : std::string(CPLGetLastErrorMsg());
    if (!handle) {
        handle = openQuietly(rasterPath(folder, name, withCase(extension, std::toupper)),
                             metadataSrs);
    }
    KCPDebug(kTag, "open result %d", handle ? 1 : 0);
    if (!handle) {
        if (reason.empty()) reason = "GDAL reads no raster from it";
        // GDAL's own reason often names the file already.
        if (reason.find(path) != std::string::npos) {
            KCPError(KCE_Failure, KCPE_AppDefined, "%s", reason.c_str());
        } else {
            KCPError(KCE_Failure, KCPE_AppDefined, "%s: %s", path.c_str(), reason.c_str());
        }
        return nullptr;
    }
    KRef<KGDALDataSet> dataSet(new KGDALDataSet(name, this, handle));
    if (!metadataSrs.empty()) dataSet->setProjectionWkt(metadataSrs);
    addDataSet(dataSet.get());
    return dataSet.get();
}
