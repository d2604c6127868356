#pragma once
// KFeatureDataSet: the base of vector data sets: fields, extent, queries and
// features. Features and cursors it hands out are owned by the caller, who
// wraps them in a KRef at once.

#include "data/data_set.h"
#include "data/index_progress.h"
#include "geometry/rect.h"

class KAttributeFilter;
class KCoordinateReferenceSystem;
class KFeature;
class KFeatureCursor;
class KSpatialFilter;

class KFeatureDataSet : public KDataSet {
public:
    // Extent of the set's data in its own coordinate system.
    virtual KRect getEnvelope() const = 0;
    // A cursor over the features passing both filters (an absent filter sets
    // no condition); none when nothing passes.
    virtual KFeatureCursor* query(const KAttributeFilter* attributeFilter,
                                  const KSpatialFilter* spatialFilter) = 0;
    // A new feature with record number -1, no geometry and all values absent.
    virtual KFeature* createFeature() = 0;
    virtual int getFeatureCount() const = 0;
    virtual int getFieldCount() const = 0;
    // The value type code of the field (1 int, 2 double, 3 string); 0 for a
    // field of another kind or an index out of range.
    virtual int getFieldType(int index) const = 0;
    // None when the index is out of range.
    virtual const char* getFieldName(int index) const = 0;
    // -1 when there is no such field.
    virtual int getFieldIndex(const char* name) const = 0;
    // May be absent.
    virtual KCoordinateReferenceSystem* getCRS() const = 0;
    // Closes and deletes the attribute index file.
    virtual void dropIndexes();
    virtual int hasIndex(const char* fieldName) const;
    // Builds an index of the field; the progress function, when given, hears
    // how far the build has come and stops it by answering false.
    virtual int createIndex(const char* fieldName, const KIndexProgress& progress = {});

protected:
    using KDataSet::KDataSet;
};
