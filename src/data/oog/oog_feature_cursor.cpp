/*
 * Walks a list holding only record 0; the number taken is not needed, since the set has one
 * record.
 */
#include "data/oog/oog_feature_cursor.h"

#include "data/oog/oog_data_set.h"
#include "data/oog/oog_feature.h"

KOOGFeatureCursor::KOOGFeatureCursor(KOOGDataSet* dataSet)
    : KFeatureCursor("KOOGFeatureCursor", dataSet, std::vector<int>{0}), m_oogDataSet(dataSet) {}

KFeature* KOOGFeatureCursor::nextFeature() {
    int record;
    if (!takeNextRecord(record)) return nullptr;
    return new KOOGFeature(m_oogDataSet);
}
