/*
 * Fills a feature with one record's geometry and values, and refuses to save or delete it.
 */
#include "data/ksp/ksp_feature.h"

#include "data/ksp/ksp_data_set.h"
#include "geometry/geometry.h"
#include "kcp/kdata.h"

KKspFeature::KKspFeature(KKspDataSet* dataSet, int record)
    : KFeature("KKspFeature", dataSet, dataSet->getFieldCount()), m_index(record) {}

int KKspFeature::save() {
    return 0;
}

int KKspFeature::deleteFeature() {
    return 0;
}

void KKspFeature::loadRecord(std::unique_ptr<KGeometry> geometry,
                             std::optional<std::vector<KRef<KData>>> row) {
    loadGeometry(std::move(geometry));
    if (!row) return;
    // Stops at the shorter of the two counts, so values without a counterpart in the row stay
    // absent.
    for (int i = 0; i < getValueCount() && i < static_cast<int>(row->size()); ++i) {
        loadValue(i, (*row)[i].get());
    }
}
