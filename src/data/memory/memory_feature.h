#pragma once
// KMemoryFeature: a feature of a memory data set. Its record index is -1
// until it is first saved, then the entry it was read from or saved to.
// save and deleteFeature apply to the set at once.

#include "data/feature.h"

class KMemoryDataSet;

class KMemoryFeature : public KFeature {
public:
    // No geometry and one absent value per field of the set.
    KMemoryFeature(KMemoryDataSet* dataSet, int index);

    // A new feature is stored in the first empty entry (or appended) and
    // takes its index; a stored one has its changed geometry and values
    // replaced. Answers the record index, -1 when the record was deleted.
    int save() override;
    // Empties the feature's entry; 0 for a feature never saved.
    int deleteFeature() override;

    int getIndex() const;

private:
    friend class KMemoryDataSet;

    // Each takes clones of the other feature's geometry or values in place
    // of its own, without marking a change.
    void copyGeometryFrom(const KFeature& other);
    void copyValuesFrom(const KFeature& other);

    int m_index;
};
