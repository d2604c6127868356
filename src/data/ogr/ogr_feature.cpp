/*
 * Builds an engine feature from an OGR feature entirely in the constructor, geometry first and
 * then the fields by index; afterwards only the position is kept here.
 */
#include "data/ogr/ogr_feature.h"

#include <algorithm>

#include "data/ogr/ogr_data_set.h"
#include "data/ogr/ogr_field_conversion.h"
#include "data/ogr/ogr_geometry_conversion.h"
#include "geometry/geometry.h"
#include "kcp/kdata.h"

KOGRFeature::KOGRFeature(KOGRDataSet* dataSet, int record, OGRFeatureH feature)
    : KFeature("KOGRFeature", dataSet, dataSet->getFieldCount()), m_record(record) {
    loadGeometry(convertOGRGeometry(OGR_F_GetGeometryRef(feature)));
    // The smaller count bounds both sides: 5 value slots and 3 OGR fields load only 0 to 2.
    const int count = std::min(getValueCount(), OGR_F_GetFieldCount(feature));
    for (int i = 0; i < count; ++i) {
        KRef<KData> value(convertOGRField(feature, i));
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
