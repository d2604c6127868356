#include "data/ksp/ksp_data_source.h"

#include <cstdint>

#include "crs/coordinate_reference_system.h"
#include "crs/projection_file.h"
#include "data/ksp/ksp_data_set.h"
#include "data/ksp/ksp_file.h"
#include "data/ksp/ksp_format.h"
#include "data/shapefile/dbf_file.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

const char* stringParameter(const KParameters* parameters, const char* name) {
    const KData* value = parameters ? parameters->findParameter(name) : nullptr;
    if (!value || value->getType() != KDT_String) return nullptr;
    return static_cast<const KDataString*>(value)->getValue();
}

// The geometry file, its record index and its table describe the same
// records: a set whose parts disagree would answer with another part's
// records or with none.
bool partsAgree(const std::string& base, const KSPInfo& ksp, const DBFInfo& dbf) {
    const std::int64_t needed = ksp_format::indexLength(ksp.record_count);
    if (ksp.index_length < needed) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "%s.kpi: %lld bytes, too short for the %d records of its geometry file "
                 "(%lld bytes needed)",
                 base.c_str(), static_cast<long long>(ksp.index_length), ksp.record_count,
                 static_cast<long long>(needed));
        return false;
    }
    if (dbf.record_count != ksp.record_count) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "%s.kdb: %d records, but its geometry file holds %d", base.c_str(),
                 dbf.record_count, ksp.record_count);
        return false;
    }
    return true;
}

}  // namespace

KKspDataSource::KKspDataSource(KParameters* parameters)
    : KFeatureDataSource("KKspDataSource", parameters) {}

KDataSet* KKspDataSource::openDataSet(const char* name) {
    const char* folder = stringParameter(getParameters(), "DIR");
    if (!name || !folder) return nullptr;
    const std::string base = KCPJoinPath(folder, name);
    KSPInfoPtr ksp(KSPOpen(base, geometryExtension()));
    if (!ksp) return nullptr;
    // The extension is given so that a name holding a dot keeps it: the
    // table reader cuts the last extension off the path it is given.
    DBFInfoPtr dbf(DBFOpen(base + ".kdb", "KDB", ShapefileAccess::ReadOnly));
    if (!dbf || !partsAgree(base, *ksp, *dbf)) return nullptr;

    KRef<KCoordinateReferenceSystem> crs(KReadProjectionFile(base));
    KRef<KKspDataSet> dataSet(
        new KKspDataSet(this, name, std::move(ksp), std::move(dbf), crs.get()));
    dataSet->openIndexFile(base);
    addDataSet(dataSet.get());
    return dataSet.get();
}

std::string KKspDataSource::geometryExtension() const {
    const char* extension = stringParameter(getParameters(), "KSPEXT");
    return extension ? extension : "ksp";
}
