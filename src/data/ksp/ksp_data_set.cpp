#include "data/ksp/ksp_data_set.h"

#include <cstring>
#include <memory>

#include "crs/coordinate_reference_system.h"
#include "data/attribute_filter.h"
#include "data/ksp/ksp_block_index.h"
#include "data/ksp/ksp_data_source.h"
#include "data/ksp/ksp_feature.h"
#include "data/ksp/ksp_feature_cursor.h"
#include "data/ksp/ksp_format.h"
#include "data/ksp/ksp_layer.h"
#include "data/ksp/ksp_record_conversion.h"
#include "data/shapefile/dbf_row.h"
#include "data/spatial_filter.h"
#include "geometry/geometry.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_text.h"
#include "kcp/kdata.h"

namespace {

// The bounds a record's header gives, read without its parts.
bool readRecordBox(KSPInfo* ksp, int record, KBox& box) {
    KSPRecordEntry entry;
    if (KSPReadRecordEntry(ksp, record, &entry) != 0 || entry.deleted) return false;
    unsigned char bounds[48];
    if (!KSPReadGeometryBytes(ksp, entry.offset + ksp_format::kRecordBoundsOffset, bounds,
                              sizeof bounds)) {
        return false;
    }
    box = KBox{KCPGetDoubleLE(bounds), KCPGetDoubleLE(bounds + 8), KCPGetDoubleLE(bounds + 24),
               KCPGetDoubleLE(bounds + 32)};
    return true;
}

// The strict overlap test of drawing: touching edges do not meet.
bool meets(const KBox& box, const KBox& view) {
    return !(view.maxx <= box.minx || view.maxy <= box.miny || view.minx >= box.maxx ||
             view.miny >= box.maxy);
}

}  // namespace

KKspDataSet::KKspDataSet(KKspDataSource* dataSource, const char* name, KSPInfoPtr ksp,
                         DBFInfoPtr dbf, KCoordinateReferenceSystem* crs)
    : KFeatureDataSet("KKspDataSet", dataSource, name),
      m_ksp(std::move(ksp)),
      m_dbf(std::move(dbf)),
      m_fieldNames(m_dbf.get()),
      m_crs(crs) {}

KKspDataSet::~KKspDataSet() = default;

KLayer* KKspDataSet::createLayer() {
    return new KKspLayer(this);
}

KRect KKspDataSet::getEnvelope() const {
    return KRect(m_ksp->bounds[0], m_ksp->bounds[4], m_ksp->bounds[3], m_ksp->bounds[1]);
}

KFeatureCursor* KKspDataSet::query(const KAttributeFilter* attributeFilter,
                                   const KSpatialFilter* spatialFilter) {
    std::vector<int> passing;
    if (!attributeFilter || !searchIndex(*attributeFilter, spatialFilter, passing)) {
        for (int record = 0; record < m_dbf->record_count; ++record) {
            if (isListed(record) && passesFilters(record, attributeFilter, spatialFilter)) {
                passing.push_back(record);
            }
        }
    }
    if (passing.empty()) return nullptr;
    return new KKspFeatureCursor(this, std::move(passing));
}

KFeature* KKspDataSet::createFeature() {
    return new KKspFeature(this, -1);
}

int KKspDataSet::getFeatureCount() const {
    return m_dbf->record_count;
}

int KKspDataSet::getFieldCount() const {
    return m_dbf->field_count;
}

int KKspDataSet::getFieldType(int index) const {
    return KDbfFieldValueType(m_dbf.get(), index);
}

const char* KKspDataSet::getFieldName(int index) const {
    return m_fieldNames.name(index);
}

int KKspDataSet::getFieldIndex(const char* name) const {
    return m_fieldNames.indexOf(name);
}

KCoordinateReferenceSystem* KKspDataSet::getCRS() const {
    return m_crs.get();
}

void KKspDataSet::dropIndexes() {
    m_index.drop();
}

int KKspDataSet::hasIndex(const char* fieldName) const {
    return getFieldIndex(fieldName) >= 0 && m_index.hasIndex(fieldName) ? 1 : 0;
}

// The index holds the values as the rows of the table give them to filters
// (the table's texts are not recoded), so that a search finds what a scan
// of the rows finds.
int KKspDataSet::createIndex(const char* fieldName, const KIndexProgress& progress) {
    const int field = getFieldIndex(fieldName);
    if (field < 0) return 0;
    return m_index.createIndex(fieldName, m_dbf.get(), tableValueReader(m_dbf.get(), field),
                               progress);
}

void KKspDataSet::openIndexFile(const std::string& base) {
    m_index.open(base, m_dbf.get());
}

KKspFeature* KKspDataSet::readFeature(int record) {
    if (record < 0 || record >= m_ksp->record_count) return nullptr;
    KSPObjectPtr object(KSPReadObject(m_ksp.get(), record));
    if (!object) return nullptr;
    return makeFeature(record, *object);
}

KKspFeature* KKspDataSet::makeFeature(int record, const KSPObject& object) {
    KRef<KKspFeature> feature(new KKspFeature(this, record));
    feature->loadRecord(kspObjectToGeometry(object), DBFReadRow(m_dbf.get(), record));
    return feature.detach();
}

KData* KKspDataSet::readValue(int field, int record) {
    if (record < 0 || record >= m_ksp->record_count) return nullptr;
    return DBFReadValue(m_dbf.get(), field, record);
}

int KKspDataSet::listRecordsInView(KKspBlockIndex& blocks, const KBox& view,
                                   std::vector<int>& records) {
    std::vector<int> candidates;
    const int blocksRead = blocks.listRecords(m_ksp.get(), view, candidates);
    for (int record : candidates) {
        KBox box;
        if (readRecordBox(m_ksp.get(), record, box) && meets(box, view)) records.push_back(record);
    }
    return blocksRead;
}

// Deleted records are left out on purpose; a record whose entry cannot be
// read is left out too, but reported, so that nothing converts it away.
bool KKspDataSet::isListed(int record) const {
    KSPRecordEntry entry;
    if (KSPReadRecordEntry(m_ksp.get(), record, &entry) != 0) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "%s: record %d cannot be read (its entry in the record index is damaged or "
                 "lies outside the files)",
                 getName(), record);
        return false;
    }
    return !entry.deleted;
}

bool KKspDataSet::passesFilters(int record, const KAttributeFilter* attributeFilter,
                                const KSpatialFilter* spatialFilter) {
    if (attributeFilter) {
        std::optional<std::vector<KRef<KData>>> row = DBFReadRow(m_dbf.get(), record);
        if (!row || !attributeFilter->evaluate(this, *row)) return false;
    }
    return !spatialFilter || passesSpatialFilter(record, *spatialFilter);
}

// The record's box goes with its geometry so that the leaves reject by box
// before they walk vertices. A record that cannot be read passes no filter.
bool KKspDataSet::passesSpatialFilter(int record, const KSpatialFilter& spatialFilter) {
    KSPObjectPtr object(KSPReadObject(m_ksp.get(), record));
    if (!object) return false;
    const KBox box{object->bounds[0], object->bounds[1], object->bounds[3], object->bounds[4]};
    const std::unique_ptr<KGeometry> geometry = kspObjectToGeometry(*object);
    return testSpatialFilter(&spatialFilter, box, geometry.get()) != 0;
}

// A filter that declines the index leaves the set to scan its table:
// declining the index is no reason to find nothing. Deleted records are
// still in the index, which was built from the whole table.
bool KKspDataSet::searchIndex(const KAttributeFilter& attributeFilter,
                              const KSpatialFilter* spatialFilter, std::vector<int>& passing) {
    std::vector<int> found;
    const bool usable = m_index.search(
        *this, attributeFilter, m_dbf->record_count,
        [this](int record) { return DBFReadRow(m_dbf.get(), record); }, found);
    if (!usable) return false;
    for (int record : found) {
        if (!isListed(record)) continue;
        if (spatialFilter && !passesSpatialFilter(record, *spatialFilter)) continue;
        passing.push_back(record);
    }
    return true;
}
