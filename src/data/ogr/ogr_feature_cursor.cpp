/*
 * Turns the positions a query selected into features or single values, reading each from the data
 * set only when asked.
 */
#include "data/ogr/ogr_feature_cursor.h"

#include "data/ogr/ogr_data_set.h"
#include "data/ogr/ogr_feature.h"

KOGRFeatureCursor::KOGRFeatureCursor(KOGRDataSet* dataSet, std::vector<int> records)
    : KFeatureCursor("KOGRFeatureCursor", dataSet, std::move(records)), m_ogrDataSet(dataSet) {}

KFeature* KOGRFeatureCursor::nextFeature() {
    int record;
    while (takeNextRecord(record)) {
        if (KOGRFeature* feature = m_ogrDataSet->readFeature(record)) return feature;
    }
    return nullptr;
}

// Takes one record per call, so none means either no value there or no records left.
KData* KOGRFeatureCursor::nextValue(int field) {
    int record;
    if (!takeNextRecord(record)) return nullptr;
    return m_ogrDataSet->readValue(record, field);
}
