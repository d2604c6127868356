/*
 * Stores one feature's geometry and values with a change flag for each. The setters raise a flag,
 * the loaders store the same data without touching it, and clearChanges lowers both. The number of
 * values is fixed at construction, so a valid index stays valid.
 */
#include "data/feature.h"

#include "geometry/geometry.h"
#include "kcp/kdata.h"

// A count of -1 would convert to an enormous unsigned vector size, so negative counts give an
// empty row.
KFeature::KFeature(const char* className, KFeatureDataSet* dataSet, int valueCount)
    : KObject(className), m_values(valueCount > 0 ? valueCount : 0), m_dataSet(dataSet) {}

KFeature::~KFeature() = default;

KFeatureDataSet* KFeature::getDataSet() const {
    return m_dataSet;
}

KGeometry* KFeature::getGeometry() const {
    return m_geometry.get();
}

void KFeature::setGeometry(std::unique_ptr<KGeometry> geometry) {
    m_geometry = std::move(geometry);
    // Nothing is compared: setting null or an equal geometry also counts as a change.
    m_geometryChanged = 1;
}

int KFeature::isGeometryChanged() const {
    return m_geometryChanged;
}

int KFeature::getValueCount() const {
    return static_cast<int>(m_values.size());
}

KData* KFeature::getValue(int index) const {
    if (index < 0 || index >= getValueCount()) return nullptr;
    return m_values[index].get();
}

int KFeature::setValue(int index, KData* value) {
    if (index < 0 || index >= getValueCount()) return 0;
    m_values[index].reset(value);
    // Reached only after the range check, so a refused index leaves the flag as it was.
    m_valuesChanged = 1;
    return 1;
}

int KFeature::isValuesChanged() const {
    return m_valuesChanged;
}

// The span views m_values directly, so it shows later changes and must not outlive the feature.
std::span<const KRef<KData>> KFeature::getValues() const {
    return m_values;
}

void KFeature::loadGeometry(std::unique_ptr<KGeometry> geometry) {
    m_geometry = std::move(geometry);
}

void KFeature::loadValue(int index, KData* value) {
    if (index >= 0 && index < getValueCount()) m_values[index].reset(value);
}

void KFeature::clearChanges() {
    m_geometryChanged = 0;
    m_valuesChanged = 0;
}
