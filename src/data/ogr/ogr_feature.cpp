#include "data/ogr/ogr_feature.h"

#include <algorithm>

#include "data/ogr/ogr_data_set.h"
#include "data/ogr/ogr_geometry_conversion.h"
#include "geometry/geometry.h"
#include "kcp/kdata.h"

namespace {

// The engine value of one field, owned by the caller; none for a field type
// the engine has no value for.
KData* convertField(OGRFeatureH feature, int index) {
    switch (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index))) {
        case OFTInteger:
            return new KDataInt(OGR_F_GetFieldAsInteger(feature, index));
        case OFTReal:
            return new KDataDouble(OGR_F_GetFieldAsDouble(feature, index));
        case OFTString:
            return new KDataString(OGR_F_GetFieldAsString(feature, index));
        default:
            return nullptr;
    }
}

}  // namespace

KOGRFeature::KOGRFeature(KOGRDataSet* dataSet, int record, OGRFeatureH feature)
    : KFeature("KOGRFeature", dataSet, dataSet->getFieldCount()), m_record(record) {
    loadGeometry(convertOGRGeometry(OGR_F_GetGeometryRef(feature)));
    const int count = std::min(getValueCount(), OGR_F_GetFieldCount(feature));
    for (int i = 0; i < count; ++i) {
        KRef<KData> value(convertField(feature, i));
        loadValue(i, value.get());
    }
}

int KOGRFeature::save() {
    return 0;
}

int KOGRFeature::deleteFeature() {
    return 0;
}

int KOGRFeature::getRecord() const {
    return m_record;
}
