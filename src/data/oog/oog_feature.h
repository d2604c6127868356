#pragma once
// KOOGFeature: the one feature of an OOG data set: the record's polygon and
// one value, the description. save and deleteFeature do nothing.

#include "data/feature.h"

class KOOGDataSet;

class KOOGFeature : public KFeature {
public:
    explicit KOOGFeature(KOOGDataSet* dataSet);

    // Both answer 0.
    int save() override;
    int deleteFeature() override;
};
