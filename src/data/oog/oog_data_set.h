#pragma once
// KOOGDataSet: a data set of exactly one record: the description (the field
// "DESC") and a polygon with Z values. The record is made with the set and
// never changes; the set has no coordinate system.

#include "data/feature_data_set.h"
#include "data/oog/oog_record.h"

class KOOGDataSource;

class KOOGDataSet : public KFeatureDataSet {
public:
    // With the default record.
    KOOGDataSet(KOOGDataSource* dataSource, const char* name);

    // A KOOGLayer on this set, named after it; owned by the caller.
    KLayer* createLayer() override;
    // The record's extent.
    KRect getEnvelope() const override;
    // A cursor over the one record when it passes both filters: the
    // attribute filter on its one-value row, the spatial filter on its
    // polygon.
    KFeatureCursor* query(const KAttributeFilter* attributeFilter,
                          const KSpatialFilter* spatialFilter) override;
    // None: the set takes no records.
    KFeature* createFeature() override;
    int getFeatureCount() const override;
    int getFieldCount() const override;
    // 3 (string) for field 0, else 0.
    int getFieldType(int index) const override;
    // "DESC" for field 0, else none.
    const char* getFieldName(int index) const override;
    // 0 for exactly "DESC" (case-sensitive), else -1.
    int getFieldIndex(const char* name) const override;
    KCoordinateReferenceSystem* getCRS() const override;

    const KOOGRecord& getRecord() const { return m_record; }

private:
    KOOGRecord m_record;
};
