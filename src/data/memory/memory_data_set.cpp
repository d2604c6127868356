/*
 * Keeps features in a vector whose positions serve as record indexes, and answers queries by
 * scanning it from the start. A query collects only indexes; its cursor later calls readRecord,
 * which clones each record at that moment, so changes saved in between are seen. Edits travel the
 * other way: a feature's save and deleteFeature reach saveFeature and deleteRecord here, which
 * alter m_records, and saved geometry also widens m_extent. Since features and cursors hold bare
 * indexes, a record must keep its position for as long as it exists.
 */
#include "data/memory/memory_data_set.h"

#include <algorithm>

#include "crs/coordinate_reference_system.h"
#include "data/attribute_filter.h"
#include "data/memory/memory_data_source.h"
#include "data/memory/memory_feature.h"
#include "data/memory/memory_feature_cursor.h"
#include "data/memory/memory_layer.h"
#include "data/spatial_filter.h"
#include "geometry/geometry_tolerance.h"
#include "kcp/kdata.h"

KMemoryDataSet::KMemoryDataSet(KMemoryDataSource* dataSource, const char* name,
                               std::vector<KMemoryField> fields, KCoordinateReferenceSystem* crs)
    : KFeatureDataSet("KMemoryDataSet", dataSource, name),
      m_fields(std::move(fields)),
      m_crs(crs) {}

KMemoryDataSet::~KMemoryDataSet() = default;

KLayer* KMemoryDataSet::createLayer() {
    return new KMemoryLayer(this);
}

KRect KMemoryDataSet::getEnvelope() const {
    return m_extent;
}

KFeatureCursor* KMemoryDataSet::query(const KAttributeFilter* attributeFilter,
                                      const KSpatialFilter* spatialFilter) {
    std::vector<int> passing;
    for (int i = 0; i < getFeatureCount(); ++i) {
        const KMemoryFeature* record = m_records[i].get();
        // The count includes emptied entries, so this check has to come before the filters touch
        // the record.
        if (!record) continue;
        if (attributeFilter && !attributeFilter->evaluate(this, record->getValues())) continue;
        // A record without geometry fails any spatial filter, and testing for that first keeps a
        // null geometry from reaching it.
        if (spatialFilter &&
            (!record->getGeometry() || !spatialFilter->test(record->getGeometry()))) {
            continue;
        }
        passing.push_back(i);
    }
    // No match gives a null cursor, not an empty one, so callers must check before walking.
    if (passing.empty()) return nullptr;
    return new KMemoryFeatureCursor(this, std::move(passing));
}

KFeature* KMemoryDataSet::createFeature() {
    return new KMemoryFeature(this, -1);
}

int KMemoryDataSet::getFeatureCount() const {
    return static_cast<int>(m_records.size());
}

int KMemoryDataSet::getFieldCount() const {
    return static_cast<int>(m_fields.size());
}

int KMemoryDataSet::getFieldType(int index) const {
    if (index < 0 || index >= getFieldCount()) return 0;
    return m_fields[index].type;
}

const char* KMemoryDataSet::getFieldName(int index) const {
    if (index < 0 || index >= getFieldCount()) return nullptr;
    return m_fields[index].name.c_str();
}

int KMemoryDataSet::getFieldIndex(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < getFieldCount(); ++i) {
        // The match is exact, case included; of two fields with the same name the first wins.
        if (m_fields[i].name == name) return i;
    }
    return -1;
}

KCoordinateReferenceSystem* KMemoryDataSet::getCRS() const {
    return m_crs.get();
}

KMemoryFeature* KMemoryDataSet::readRecord(int index) {
    if (!holdsRecord(index)) return nullptr;
    const KMemoryFeature& stored = *m_records[index];
    KRef<KMemoryFeature> feature(new KMemoryFeature(this, index));
    feature->copyGeometryFrom(stored);
    feature->copyValuesFrom(stored);
    // Gives up the local reference without releasing it, so the caller becomes the owner of the
    // copy.
    return feature.detach();
}

int KMemoryDataSet::saveFeature(KMemoryFeature& feature) {
    if (feature.m_index < 0) return saveNewFeature(feature);
    // The record may have been deleted through another copy of the feature;
    // there is then nothing left to update.
    if (!holdsRecord(feature.m_index)) return -1;
    KMemoryFeature& stored = *m_records[feature.m_index];
    // Only the changed part is copied, so saving new values does not undo a geometry stored
    // meanwhile through another copy.
    if (feature.isGeometryChanged()) {
        stored.copyGeometryFrom(feature);
        if (stored.getGeometry()) widenExtent(*stored.getGeometry());
    }
    if (feature.isValuesChanged()) stored.copyValuesFrom(feature);
    return feature.m_index;
}

int KMemoryDataSet::saveNewFeature(KMemoryFeature& feature) {
    // Finds the lowest free entry: with records at 0 and 2 and entry 1 emptied, the result is 1;
    // with no gap it equals the count and the record is appended.
    int entry = 0;
    while (entry < getFeatureCount() && m_records[entry]) ++entry;
    KRef<KMemoryFeature> stored(new KMemoryFeature(this, entry));
    stored->copyGeometryFrom(feature);
    stored->copyValuesFrom(feature);
    if (stored->getGeometry()) widenExtent(*stored->getGeometry());
    if (entry == getFeatureCount()) {
        m_records.push_back(stored);
    } else {
        m_records[entry] = stored;
    }
    // Writing the index back makes the caller's next save update this record instead of adding a
    // second one.
    feature.m_index = entry;
    return entry;
}

int KMemoryDataSet::deleteRecord(int index) {
    if (!holdsRecord(index)) return 0;
    // The entry is emptied in place, since erasing it would shift every later index.
    m_records[index].reset();
    return 1;
}

void KMemoryDataSet::widenExtent(const KGeometry& geometry) {
    KGeometryInfo envelope = geometry.getInfo();
    // An inverted envelope covers nothing, and merging its limits would distort the extent.
    if (geomGreater(envelope.m_minx, envelope.m_maxx) ||
        geomGreater(envelope.m_miny, envelope.m_maxy)) {
        return;
    }
    // While the extent is still inverted there is nothing to join, so the first envelope is taken
    // whole.
    if (geomGreater(m_extent.m_left, m_extent.m_right) ||
        geomGreater(m_extent.m_bottom, m_extent.m_top)) {
        m_extent.setRect(envelope.m_minx, envelope.m_maxy, envelope.m_maxx, envelope.m_miny);
        return;
    }
    // The arguments run left, top, right, bottom, with top the larger y: x from 0 to 10 joined
    // with 5 to 20 gives 0 to 20.
    m_extent.setRect(
        std::min(m_extent.m_left, envelope.m_minx), std::max(m_extent.m_top, envelope.m_maxy),
        std::max(m_extent.m_right, envelope.m_maxx), std::min(m_extent.m_bottom, envelope.m_miny));
}

const KFeature* KMemoryDataSet::getStoredRecord(int index) const {
    return holdsRecord(index) ? m_records[index].get() : nullptr;
}

bool KMemoryDataSet::holdsRecord(int index) const {
    return index >= 0 && index < getFeatureCount() && m_records[index];
}
