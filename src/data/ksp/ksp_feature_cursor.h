#pragma once
// KKspFeatureCursor: walks the record numbers a KSP query selected.

#include "data/feature_cursor.h"

class KKspDataSet;

class KKspFeatureCursor : public KFeatureCursor {
public:
    KKspFeatureCursor(KKspDataSet* dataSet, std::vector<int> records);

    // A record that can no longer be read is passed over, so that a caller
    // reading until none sees every readable record.
    KFeature* nextFeature() override;
    // The table value of the record at the position; none when the geometry
    // file has no such record.
    KData* nextValue(int field) override;

private:
    KKspDataSet* m_kspDataSet;
};
