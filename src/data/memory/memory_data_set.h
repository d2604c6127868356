#pragma once
// KMemoryDataSet: a vector data set held in memory.
//
// Stored records are KMemoryFeatures owned by the set; the features handed
// to callers are independent copies, so reading clones the stored geometry
// and values and saving clones the caller's. A deleted record leaves an
// empty entry that the next new feature fills. The extent only grows: it is
// the union of the envelopes of every geometry ever saved.

#include <string>
#include <vector>

#include "data/feature_data_set.h"
#include "kcp/kref.h"

class KGeometry;
class KMemoryDataSource;
class KMemoryFeature;

struct KMemoryField {
    std::string name;
    // Value type code: 1 int, 2 double, 3 string.
    int type;
};

class KMemoryDataSet : public KFeatureDataSet {
public:
    // Starts with no records and an empty extent; holds the CRS (may be
    // absent).
    KMemoryDataSet(KMemoryDataSource* dataSource, const char* name,
                   std::vector<KMemoryField> fields, KCoordinateReferenceSystem* crs);
    ~KMemoryDataSet() override;

    // A new KMemoryLayer showing the set, named after it.
    KLayer* createLayer() override;
    KRect getEnvelope() const override;
    KFeatureCursor* query(const KAttributeFilter* attributeFilter,
                          const KSpatialFilter* spatialFilter) override;
    KFeature* createFeature() override;
    // The length of the record list, emptied entries included.
    int getFeatureCount() const override;
    int getFieldCount() const override;
    int getFieldType(int index) const override;
    const char* getFieldName(int index) const override;
    int getFieldIndex(const char* name) const override;
    KCoordinateReferenceSystem* getCRS() const override;

    // The stored record at that index, read in place for drawing (no copy);
    // none for an emptied entry or an index out of range.
    const KFeature* getStoredRecord(int index) const;

private:
    friend class KMemoryFeature;
    friend class KMemoryFeatureCursor;

    // A new feature copied from the record at that index; none for an
    // emptied entry or an index out of range.
    KMemoryFeature* readRecord(int index);
    // Stores the feature's changes; answers its record index, -1 when the
    // record it was read from has been deleted since.
    int saveFeature(KMemoryFeature& feature);
    int saveNewFeature(KMemoryFeature& feature);
    // Empties the entry; 0 when it holds no record.
    int deleteRecord(int index);
    void widenExtent(const KGeometry& geometry);
    bool holdsRecord(int index) const;

    std::vector<KMemoryField> m_fields;
    std::vector<KRef<KMemoryFeature>> m_records;
    KRect m_extent;
    KRef<KCoordinateReferenceSystem> m_crs;
};
