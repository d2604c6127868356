#pragma once
// KShapeFeatureCursor: walks the record indexes a shape query selected.

#include "data/feature_cursor.h"

class KShapeDataSet;

class KShapeFeatureCursor : public KFeatureCursor {
public:
    KShapeFeatureCursor(KShapeDataSet* dataSet, std::vector<int> records);
    KShapeFeatureCursor(KShapeDataSet* dataSet, KAllRecords all);

    KFeature* nextFeature() override;
    // The field's value for the record at the position, texts decoded.
    KData* nextValue(int field) override;

private:
    KShapeDataSet* m_shapeDataSet;
};
