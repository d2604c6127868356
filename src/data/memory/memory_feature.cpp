/*
 * Hands saving and deleting to the owning set, and supplies the deep copies with which that set
 * moves data between its stored records and callers' features.
 */
#include "data/memory/memory_feature.h"

#include <algorithm>

#include "data/memory/memory_data_set.h"
#include "geometry/geometry.h"
#include "kcp/kdata.h"

KMemoryFeature::KMemoryFeature(KMemoryDataSet* dataSet, int index)
    : KFeature("KMemoryFeature", dataSet, dataSet->getFieldCount()), m_index(index) {}

int KMemoryFeature::save() {
    return static_cast<KMemoryDataSet*>(getDataSet())->saveFeature(*this);
}

int KMemoryFeature::deleteFeature() {
    if (m_index < 0) return 0;
    return static_cast<KMemoryDataSet*>(getDataSet())->deleteRecord(m_index);
}

int KMemoryFeature::getIndex() const {
    return m_index;
}

void KMemoryFeature::copyGeometryFrom(const KFeature& other) {
    const KGeometry* geometry = other.getGeometry();
    // A source without geometry passes null on, so this feature's earlier geometry does not
    // survive the copy.
    loadGeometry(std::unique_ptr<KGeometry>(geometry ? geometry->clone() : nullptr));
}

void KMemoryFeature::copyValuesFrom(const KFeature& other) {
    // The smaller count bounds the loop, as the other feature may have fewer or more values.
    int count = std::min(getValueCount(), other.getValueCount());
    for (int i = 0; i < count; ++i) {
        const KData* value = other.getValue(i);
        KRef<KData> copy(value ? value->clone() : nullptr);
        loadValue(i, copy.get());
    }
}
