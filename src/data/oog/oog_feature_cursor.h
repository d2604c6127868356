#pragma once
// KOOGFeatureCursor: the cursor over the one record of an OOG data set.
// nextValue keeps the base answer (none).

#include "data/feature_cursor.h"

class KOOGDataSet;

class KOOGFeatureCursor : public KFeatureCursor {
public:
    explicit KOOGFeatureCursor(KOOGDataSet* dataSet);

    // A new KOOGFeature at position 0, then none until reset.
    KFeature* nextFeature() override;

private:
    KOOGDataSet* m_oogDataSet;
};
