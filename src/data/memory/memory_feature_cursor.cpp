/*
 * Turns the selected indexes into feature copies one at a time, reading each from the set only
 * when asked.
 */
#include "data/memory/memory_feature_cursor.h"

#include "data/memory/memory_data_set.h"
#include "data/memory/memory_feature.h"

KMemoryFeatureCursor::KMemoryFeatureCursor(KMemoryDataSet* dataSet, std::vector<int> records)
    : KFeatureCursor("KMemoryFeatureCursor", dataSet, std::move(records)),
      m_memoryDataSet(dataSet) {}

KFeature* KMemoryFeatureCursor::nextFeature() {
    int record;
    while (takeNextRecord(record)) {
        // A null here means an emptied entry, not the end.
        if (KMemoryFeature* feature = m_memoryDataSet->readRecord(record)) return feature;
    }
    return nullptr;
}
