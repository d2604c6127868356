/*
 * Turns the record numbers taken from the base cursor into features or single values, which the
 * data set reads on demand.
 */
#include "data/ksp/ksp_feature_cursor.h"

#include "data/ksp/ksp_data_set.h"
#include "data/ksp/ksp_feature.h"

KKspFeatureCursor::KKspFeatureCursor(KKspDataSet* dataSet, std::vector<int> records)
    : KFeatureCursor("KKspFeatureCursor", dataSet, std::move(records)), m_kspDataSet(dataSet) {}

KFeature* KKspFeatureCursor::nextFeature() {
    int record;
    while (takeNextRecord(record)) {
        if (KKspFeature* feature = m_kspDataSet->readFeature(record)) return feature;
    }
    return nullptr;
}

KData* KKspFeatureCursor::nextValue(int field) {
    int record;
    // Each call uses up one record, readable or not, whereas nextFeature moves on to the next
    // readable one.
    if (!takeNextRecord(record)) return nullptr;
    return m_kspDataSet->readValue(field, record);
}
