#pragma once
// KOGRFeatureCursor: walks the reading-order positions an OGR query
// selected.

#include "data/feature_cursor.h"

class KOGRDataSet;

class KOGRFeatureCursor : public KFeatureCursor {
public:
    KOGRFeatureCursor(KOGRDataSet* dataSet, std::vector<int> records);

    // A record OGR can no longer fetch is passed over.
    KFeature* nextFeature() override;
    // Only advances the position: OGR values are read with their feature.
    KData* nextValue(int field) override;

private:
    KOGRDataSet* m_ogrDataSet;
};
