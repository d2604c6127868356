/*
 * Copies the record's polygon and description into the feature at construction, the description as
 * value 0 to match the set's only field.
 */
#include "data/oog/oog_feature.h"

#include "data/oog/oog_data_set.h"
#include "geometry/geometry.h"
#include "kcp/kdata.h"

KOOGFeature::KOOGFeature(KOOGDataSet* dataSet) : KFeature("KOOGFeature", dataSet, 1) {
    loadGeometry(dataSet->getRecord().toPolygon());
    KRef<KData> description(new KDataString(dataSet->getRecord().getDescription().c_str()));
    loadValue(0, description.get());
}

int KOOGFeature::save() {
    return 0;
}

int KOOGFeature::deleteFeature() {
    return 0;
}
