#pragma once
// KOGRFeature: a feature of an OGR data set, converted from the OGR feature
// when it is read. The set is read only: save and deleteFeature do nothing.

#include <ogr_api.h>

#include "data/feature.h"

class KOGRDataSet;

class KOGRFeature : public KFeature {
public:
    // Converts the OGR feature's geometry and fields (ogr_field_conversion.h:
    // integer, real and string fields have values, others none). The OGR
    // feature stays the caller's.
    KOGRFeature(KOGRDataSet* dataSet, int record, OGRFeatureH feature);

    // 0: nothing is written.
    int save() override;
    int deleteFeature() override;

    // The feature's position in OGR's reading order.
    int getRecord() const;

private:
    int m_record;
};
