#include "data/ogr/ogr_data_source.h"

#include <cpl_conv.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <string>

#include "crs/coordinate_reference_system.h"
#include "crs/projection_file.h"
#include "data/gdal_messages/gdal_messages.h"
#include "data/ogr/ogr_data_set.h"
#include "data/ogr/ogr_handles.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

// OGR's format drivers, registered once for the whole process when the
// first file is opened rather than when the engine starts.
void registerOGRFormats() {
    static const bool registered = [] {
        KRouteGDALMessages();
        OGRRegisterAll();
        return true;
    }();
    (void)registered;
}

// The text of a string parameter; none when the parameter is missing, is not
// a string or holds no text.
const char* stringParameter(const KParameters* parameters, const char* name) {
    const KData* value = parameters ? parameters->findParameter(name) : nullptr;
    if (!value || value->getType() != KDT_String) return nullptr;
    return static_cast<const KDataString*>(value)->getValue();
}

// Every OGR driver in turn, so that a file is read by whichever format
// recognises it whatever its extension says. Read-only.
KOGRDataSourcePtr openWithFirstDriver(const std::string& path) {
    registerOGRFormats();
    // A file, never a URL, a GDAL virtual file system or an inline dataset;
    // and no virtual format, whose file can name any other file or a URL.
    if (path.find("://") != std::string::npos || path.rfind("/vsi", 0) == 0 ||
        path.rfind("<", 0) == 0) {
        return nullptr;
    }
    const KGDALMessageFile messagesName(path);
    for (int i = 0; i < OGRGetDriverCount(); ++i) {
        OGRSFDriverH driver = OGRGetDriver(i);
        if (std::string(OGR_Dr_GetName(driver)) == "OGR_VRT") continue;
        KOGRDataSourcePtr handle(OGR_Dr_Open(driver, path.c_str(), 0));
        if (handle) return handle;
    }
    return nullptr;
}

// The layer's own system as OGR reads it from the file: MapInfo keeps its
// coordinate system inside the .tab, where no projection file is written.
KCoordinateReferenceSystem* readLayerSystem(OGRLayerH layer) {
    OGRSpatialReferenceH reference = OGR_L_GetSpatialRef(layer);
    if (!reference) return nullptr;
    char* wkt = nullptr;
    if (OSRExportToWkt(reference, &wkt) != OGRERR_NONE || !wkt) {
        CPLFree(wkt);
        return nullptr;
    }
    KCoordinateReferenceSystem* system = KCoordinateReferenceSystem::fromWkt(wkt);
    CPLFree(wkt);
    return system;
}

}  // namespace

KOGRDataSource::KOGRDataSource(KParameters* parameters)
    : KFeatureDataSource("KOGRDataSource", parameters) {}

KDataSet* KOGRDataSource::openDataSet(const char* name) {
    if (!name) return nullptr;
    if (KDataSet* open = findDataSet(name)) return open;
    const char* folder = stringParameter(getParameters(), "DIR");
    const char* extension = stringParameter(getParameters(), "EXT");
    if (!folder || !extension) return nullptr;

    const std::string base = KCPJoinPath(folder, name);
    // The file as it is spelled: "PARCELS.TAB" as well as "parcels.tab".
    const std::string path = KCPFindEitherCase(base, extension);
    // OGR would wait forever on a pipe named like a data file.
    if (!KCPIsRegularFile(path)) return nullptr;
    KCPErrorReset();
    KOGRDataSourcePtr handle = openWithFirstDriver(path);
    if (!handle) {
        // OGR's formats mostly decline a file in silence.
        if (KCPGetLastErrorType() != KCE_Failure)
            KCPError(KCE_Failure, KCPE_AppDefined, "%s: no format OGR knows reads it",
                     path.c_str());
        return nullptr;
    }
    OGRLayerH layer = OGR_DS_GetLayer(handle.get(), 0);
    if (!layer) return nullptr;

    KRef<KCoordinateReferenceSystem> crs(KReadProjectionFile(base));
    if (!crs) crs.reset(readLayerSystem(layer));
    KRef<KDataSet> dataSet(new KOGRDataSet(this, name, std::move(handle), layer, crs.get()));
    addDataSet(dataSet.get());
    return dataSet.get();
}
