/*
 * openDataSet turns the "DIR" parameter and a name into a path, opens the file, reads its pyramid,
 * and moves both into a new set that joins the source's list. A missing name or unusable "DIR"
 * returns null without a message; failures from opening the file onwards are reported with its
 * path. Until the set takes over, the file belongs to a local smart pointer, so an early return
 * closes it.
 */
#include "raster/kvr/kvr_data_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "crs/projection_file.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "raster/kvr/kvr_data_set.h"

namespace {

// DIR and the name joined, with ".kvr" (else ".KVR"). Folders written on
// Windows use "\", which is taken as "/"; an empty DIR is the working
// folder.
std::string kvrPath(const char* folder, const char* name) {
    std::string path = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The folder "maps/rasters" and the name "city" give "maps/rasters/city.kvr".
    return KCPFindEitherCase(KCPJoinPath(path, name), "kvr");
}

}  // namespace

KKvrDataSource::KKvrDataSource(KParameters* parameters)
    : KRasterDataSource("KKvrDataSource", parameters) {}

KKvrDataSource::~KKvrDataSource() = default;

KDataSet* KKvrDataSource::openDataSet(const char* name) {
    const KData* folder = getParameters() ? getParameters()->findParameter("DIR") : nullptr;
    if (!name || !folder || folder->getType() != KDT_String) return nullptr;
    // The cast is valid only because the type was checked just above.
    const char* text = static_cast<const KDataString*>(folder)->getValue();
    if (!text) return nullptr;

    const std::string path = kvrPath(text, name);
    KKvrFilePtr file(KCPOpenBinaryFile(path));
    if (!file) {
        KCPError(KCE_Failure, KCPE_AppDefined, "%s: %s", path.c_str(),
                 KCPOpenFailureReason(path).c_str());
        return nullptr;
    }
    std::optional<KKvrPyramid> pyramid = KKvrPyramid::read(file.get());
    if (!pyramid) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "%s: not a KVR pyramid whose header, level table and tiles fit in the file",
                 path.c_str());
        return nullptr;
    }
    const KKvrHeader& header = pyramid->header();
    // Readers size their buffers as width x height x 3 bytes, so the sides are limited before a
    // set exists.
    if (header.tileWidth > kKvrMaxTileSide || header.tileHeight > kKvrMaxTileSide) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "%s: tiles of %d x %d pixels; a KVR tile has at most %d pixels a side",
                 path.c_str(), header.tileWidth, header.tileHeight, kKvrMaxTileSide);
        return nullptr;
    }
    // The header reference points into the pyramid moved from here, so it must not be used after
    // this line. The local reference keeps the set alive until the list has it.
    KRef<KKvrDataSet> dataSet(new KKvrDataSet(name, this, std::move(file), std::move(*pyramid)));
    // The system of the raster it was built from lies beside it.
    dataSet->setCRS(KReadProjectionFile(path.substr(0, path.size() - 4)));
    addDataSet(dataSet.get());
    return dataSet.get();
}
