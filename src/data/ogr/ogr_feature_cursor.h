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
    // The field's value of the record at the position, read on its own:
    // the value list and Add All Values walk one field of every feature.
    KData* nextValue(int field) override;

private:
    KOGRDataSet* m_ogrDataSet;
};
