#pragma once
// KMemoryFeatureCursor: walks the record indexes a memory query selected.

#include "data/feature_cursor.h"

class KMemoryDataSet;

class KMemoryFeatureCursor : public KFeatureCursor {
public:
    KMemoryFeatureCursor(KMemoryDataSet* dataSet, std::vector<int> records);

    // Records deleted after the query are passed over.
    KFeature* nextFeature() override;

private:
    KMemoryDataSet* m_memoryDataSet;
};
