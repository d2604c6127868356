#include "data/shape/shape_feature.h"

#include "data/shape/shape_data_set.h"
#include "geometry/geometry.h"
#include "kcp/kdata.h"

KShapeFeature::KShapeFeature(KShapeDataSet* dataSet, int record)
    : KFeature("KShapeFeature", dataSet, dataSet->getFieldCount()), m_index(record) {}

int KShapeFeature::save() {
    return 0;
}

int KShapeFeature::deleteFeature() {
    return 0;
}

void KShapeFeature::loadRecord(std::unique_ptr<KGeometry> geometry,
                               std::optional<std::vector<KRef<KData>>> row) {
    loadGeometry(std::move(geometry));
    if (!row) return;
    for (int i = 0; i < static_cast<int>(row->size()); ++i) loadValue(i, (*row)[i].get());
}
