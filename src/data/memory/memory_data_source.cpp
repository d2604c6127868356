#include "data/memory/memory_data_source.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "crs/wkt_object.h"
#include "data/memory/memory_data_set.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

// The text of a string parameter; none when the parameter is missing, is not
// a string or holds no text.
const char* stringParameter(const KParameters& parameters, const char* name) {
    const KData* value = parameters.findParameter(name);
    if (!value || value->getType() != KDT_String) return nullptr;
    return static_cast<const KDataString*>(value)->getValue();
}

int fieldTypeCode(const char* typeName) {
    if (std::strcmp(typeName, "INT") == 0) return 1;
    if (std::strcmp(typeName, "DOUBLE") == 0) return 2;
    if (std::strcmp(typeName, "STRING") == 0) return 3;
    return 0;
}

// Fields n = 1, 2, ... up to the first missing "FIELDNAME%d"; an n whose
// name or type is malformed declares nothing but does not end the walk.
std::vector<KMemoryField> readFields(const KParameters& parameters) {
    std::vector<KMemoryField> fields;
    for (int n = 1;; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "FIELDNAME%d", n);
        if (!parameters.findParameter(key)) break;
        const char* name = stringParameter(parameters, key);
        std::snprintf(key, sizeof key, "FIELDTYPE%d", n);
        const char* typeName = stringParameter(parameters, key);
        if (!name || !typeName) continue;
        int type = fieldTypeCode(typeName);
        if (type != 0) fields.push_back({name, type});
    }
    return fields;
}

// Any WKT element reads, but the set keeps only a coordinate system.
KCoordinateReferenceSystem* readCrs(const KParameters& parameters) {
    const char* text = stringParameter(parameters, "CRS");
    if (!text) return nullptr;
    KRef<KWktObject> element(KWktObject::fromWkt(text));
    if (!element || element->getWktType() != KWKT_CoordinateSystem) return nullptr;
    return static_cast<KCoordinateReferenceSystem*>(element.detach());
}

}  // namespace

KMemoryDataSource::KMemoryDataSource(KParameters* parameters)
    : KFeatureDataSource("KMemoryDataSource", parameters) {}

KDataSet* KMemoryDataSource::openDataSet(const char* name) {
    return findDataSet(name);
}

int KMemoryDataSource::deleteDataSet(const char* name) {
    closeDataSet(name);
    return 1;
}

int KMemoryDataSource::createDataSet(const KParameters* parameters) {
    if (!parameters) return 0;
    const char* name = stringParameter(*parameters, "NAME");
    if (!name || findDataSet(name)) return 0;
    KRef<KCoordinateReferenceSystem> crs(readCrs(*parameters));
    KRef<KDataSet> dataSet(new KMemoryDataSet(this, name, readFields(*parameters), crs.get()));
    addDataSet(dataSet.get());
    return 1;
}

int KMemoryDataSource::beginEdit() {
    return 1;
}

int KMemoryDataSource::endEdit(bool) {
    return 1;
}

int KMemoryDataSource::isEditing() const {
    return 1;
}
