/*
 * Turns each record number taken from the base cursor into a feature or a single field value, read
 * from the data set on demand.
 */
#include "data/shape/shape_feature_cursor.h"

#include "data/shape/shape_data_set.h"
#include "data/shape/shape_feature.h"

KShapeFeatureCursor::KShapeFeatureCursor(KShapeDataSet* dataSet, std::vector<int> records)
    : KFeatureCursor("KShapeFeatureCursor", dataSet, std::move(records)), m_shapeDataSet(dataSet) {}

KShapeFeatureCursor::KShapeFeatureCursor(KShapeDataSet* dataSet, KAllRecords all)
    : KFeatureCursor("KShapeFeatureCursor", dataSet, all), m_shapeDataSet(dataSet) {}

KFeature* KShapeFeatureCursor::nextFeature() {
    int record;
    if (!takeNextRecord(record)) return nullptr;
    return m_shapeDataSet->readFeature(record);
}

// Shares its position with nextFeature: a record taken here is skipped there.
KData* KShapeFeatureCursor::nextValue(int field) {
    int record;
    if (!takeNextRecord(record)) return nullptr;
    return m_shapeDataSet->readValue(field, record);
}
