#include "data/shape/shape_data_source.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "crs/coordinate_reference_system.h"
#include "crs/projection_file.h"
#include "data/shape/shape_data_set.h"
#include "kcp/kcp_path.h"
#include "kcp/kcp_recode.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

// Width and decimals of a field whose parameters do not give them.
constexpr int kDefaultFieldSize = 6;

// The text of a string parameter; none when the parameter is missing, is not
// a string or holds no text.
const char* stringParameter(const KParameters& parameters, const char* name) {
    const KData* value = parameters.findParameter(name);
    if (!value || value->getType() != KDT_String) return nullptr;
    return static_cast<const KDataString*>(value)->getValue();
}

int intParameter(const KParameters& parameters, const char* name, int fallback) {
    const KData* value = parameters.findParameter(name);
    if (!value || value->getType() != KDT_Integer) return fallback;
    return static_cast<const KDataInt*>(value)->getValue();
}

// The shape type a "SHPTYPE" text names, with the Z variant when hasZ, else
// the M variant when hasM; 0 for an unknown name (names compare exactly).
int shapeTypeFor(const char* name, bool hasZ, bool hasM) {
    int type = 0;
    if (std::strcmp(name, "POINT") == 0) type = SHPT_POINT;
    if (std::strcmp(name, "POLYLINE") == 0) type = SHPT_ARC;
    if (std::strcmp(name, "POLYGON") == 0) type = SHPT_POLYGON;
    if (std::strcmp(name, "MULTIPOINT") == 0) type = SHPT_MULTIPOINT;
    if (type == 0) return 0;
    if (hasZ) return type + 10;
    if (hasM) return type + 20;
    return type;
}

// Adds field n from its parameters; false when n declares no field.
bool addField(DBFInfo* dbf, const KParameters& parameters, int n, const char* name) {
    char key[40];
    std::snprintf(key, sizeof key, "FIELDTYPE%d", n);
    const char* typeName = stringParameter(parameters, key);
    if (!typeName) return false;
    std::snprintf(key, sizeof key, "FIELDLENGTH%d", n);
    const int width = intParameter(parameters, key, kDefaultFieldSize);
    std::snprintf(key, sizeof key, "FIELDDECIMALS%d", n);
    const int decimals = intParameter(parameters, key, kDefaultFieldSize);
    if (std::strcmp(typeName, "INT") == 0) return DBFAddField(dbf, name, 'N', width, 0) >= 0;
    if (std::strcmp(typeName, "DOUBLE") == 0)
        return DBFAddField(dbf, name, 'F', width, decimals) >= 0;
    if (std::strcmp(typeName, "STRING") == 0) return DBFAddField(dbf, name, 'C', width, 0) >= 0;
    return false;
}

// Fields n = 1, 2, ... while "FIELDNAME%d" is a string; an n whose type is
// missing or unknown adds nothing but does not end the walk. A table gets at
// least the field "Id".
void addFields(DBFInfo* dbf, const KParameters& parameters) {
    int added = 0;
    for (int n = 1;; ++n) {
        char key[40];
        std::snprintf(key, sizeof key, "FIELDNAME%d", n);
        const char* name = stringParameter(parameters, key);
        if (!name) break;
        if (addField(dbf, parameters, n, name)) ++added;
    }
    if (added == 0) DBFAddField(dbf, "Id", 'N', kDefaultFieldSize, 0);
}

// The texts the engine writes are in its narrow encoding; the .cpg says
// which, so that other readers of the file decode them.
void writeCodePageFile(const std::string& base) {
    FILE* file = std::fopen((base + ".cpg").c_str(), "wb");
    if (!file) return;
    const std::string encoding = KCPAnsiEncoding();
    std::fwrite(encoding.data(), 1, encoding.size(), file);
    std::fclose(file);
}

}  // namespace

KShapeDataSource::KShapeDataSource(KParameters* parameters)
    : KFeatureDataSource("KShapeDataSource", parameters) {}

KDataSet* KShapeDataSource::openDataSet(const char* name) {
    if (!name) return nullptr;
    if (KDataSet* open = findDataSet(name)) return open;
    const char* folder = getFolder();
    if (!folder) return nullptr;

    // The extensions are given so that a name holding a dot keeps it: the
    // readers cut the last extension off the path they are given.
    const std::string base = KCPJoinPath(folder, name);
    SHPInfoPtr shp(SHPOpen(base + ".shp", ShapefileAccess::ReadOnly));
    DBFInfoPtr dbf(DBFOpen(base + ".dbf", "DBF", ShapefileAccess::ReadOnly));
    if (!shp || !dbf) return nullptr;

    KRef<KCoordinateReferenceSystem> crs(KReadProjectionFile(base));
    KRef<KShapeDataSet> dataSet(
        new KShapeDataSet(this, name, std::move(shp), std::move(dbf), crs.get()));
    dataSet->openIndexFile(base);
    dataSet->setBasePath(base);
    addDataSet(dataSet.get());
    return dataSet.get();
}

int KShapeDataSource::createDataSet(const KParameters* parameters) {
    if (!parameters) return 0;
    const char* name = stringParameter(*parameters, "NAME");
    const char* shapeTypeName = stringParameter(*parameters, "SHPTYPE");
    const char* hasZ = stringParameter(*parameters, "HASZ");
    const char* hasM = stringParameter(*parameters, "HASM");
    if (!name || !*name || !shapeTypeName || !hasZ || !hasM) return 0;
    const int shapeType =
        shapeTypeFor(shapeTypeName, std::strcmp(hasZ, "TRUE") == 0, std::strcmp(hasM, "TRUE") == 0);
    const char* folder = getFolder();
    if (shapeType == 0 || !folder) return 0;

    const std::string base = KCPJoinPath(folder, name);
    if (!SHPCreate(base, shapeType)) return 0;
    DBFInfoPtr dbf(DBFCreate(base));
    if (!dbf) return 0;
    addFields(dbf.get(), *parameters);
    writeCodePageFile(base);
    return 1;
}

const char* KShapeDataSource::getFolder() const {
    return getParameters() ? stringParameter(*getParameters(), "DIR") : nullptr;
}
