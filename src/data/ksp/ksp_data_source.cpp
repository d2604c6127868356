#include "data/ksp/ksp_data_source.h"


#include "crs/coordinate_reference_system.h"
#include "crs/projection_file.h"
#include "data/ksp/ksp_data_set.h"
#include "kcp/kcp_path.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

const char* stringParameter(const KParameters* parameters, const char* name) {
    const KData* value = parameters ? parameters->findParameter(name) : nullptr;
    if (!value || value->getType() != KDT_String) return nullptr;
    return static_cast<const KDataString*>(value)->getValue();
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
    if (!dbf) return nullptr;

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
