#include "data/shape/shape_data_set.h"

#include <cstring>
#include <memory>

#include "crs/coordinate_reference_system.h"
#include "data/attribute_filter.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_edit_session.h"
#include "data/shape/shape_feature.h"
#include "data/shape/shape_feature_cursor.h"
#include "data/shape/shape_layer.h"
#include "data/shapefile/dbf_row.h"
#include "data/spatial_filter.h"
#include "geometry/geometry.h"
#include "geometry/shape_record_conversion.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_text.h"
#include "kcp/kdata.h"

KShapeDataSet::KShapeDataSet(KShapeDataSource* dataSource, const char* name, SHPInfoPtr shp,
                             DBFInfoPtr dbf, KCoordinateReferenceSystem* crs)
    : KFeatureDataSet("KShapeDataSet", dataSource, name),
      m_shp(std::move(shp)),
      m_dbf(std::move(dbf)),
      m_textCodec(m_dbf->code_page),
      m_fieldNames(m_dbf.get(),
                   [this](const std::string& stored) { return m_textCodec.decode(stored); }),
      m_crs(crs) {}

KShapeDataSet::~KShapeDataSet() = default;

KLayer* KShapeDataSet::createLayer() {
    return new KShapeLayer(this);
}

KRect KShapeDataSet::getEnvelope() const {
    return KRect(m_shp->bounds_min[0], m_shp->bounds_max[1], m_shp->bounds_max[0],
                 m_shp->bounds_min[1]);
}

KFeatureCursor* KShapeDataSet::query(const KAttributeFilter* attributeFilter,
                                     const KSpatialFilter* spatialFilter) {
    if (m_editing && m_edit->hasEdits()) return queryEdited(attributeFilter, spatialFilter);
    if (!attributeFilter && !spatialFilter) {
        // Every record, without listing them: a table of a million rows
        // opens at once.
        if (m_dbf->record_count <= 0) return nullptr;
        return new KShapeFeatureCursor(this, KFeatureCursor::KAllRecords{m_dbf->record_count});
    }
    std::vector<int> passing;
    if (!attributeFilter || !searchIndex(*attributeFilter, spatialFilter, passing)) {
        for (int record = 0; record < m_dbf->record_count; ++record) {
            if (passesFilters(record, attributeFilter, spatialFilter)) passing.push_back(record);
        }
    }
    if (passing.empty()) return nullptr;
    return new KShapeFeatureCursor(this, std::move(passing));
}

KFeature* KShapeDataSet::createFeature() {
    return new KShapeFeature(this, -1);
}

int KShapeDataSet::getFeatureCount() const {
    const auto* source = dynamic_cast<const KShapeDataSource*>(getDataSource());
    if (m_editing && source && source->getCurrentOperation() >= 1) return m_edit->getFidCount();
    return m_dbf->record_count;
}

int KShapeDataSet::getFieldCount() const {
    return m_dbf->field_count;
}

int KShapeDataSet::getFieldType(int index) const {
    return KDbfFieldValueType(m_dbf.get(), index);
}

const char* KShapeDataSet::getFieldName(int index) const {
    return m_fieldNames.name(index);
}

int KShapeDataSet::getFieldIndex(const char* name) const {
    return m_fieldNames.indexOf(name);
}

KCoordinateReferenceSystem* KShapeDataSet::getCRS() const {
    return m_crs.get();
}

void KShapeDataSet::dropIndexes() {
    m_index.drop();
}

int KShapeDataSet::hasIndex(const char* fieldName) const {
    return getFieldIndex(fieldName) >= 0 && m_index.hasIndex(fieldName) ? 1 : 0;
}

// The index holds the values as rows give them to filters, texts decoded,
// so that a search finds what a scan of the rows finds.
int KShapeDataSet::createIndex(const char* fieldName, const KIndexProgress& progress) {
    const int field = getFieldIndex(fieldName);
    if (field < 0) return 0;
    return m_index.createIndex(
        fieldName, m_dbf.get(),
        [this, field](int record) {
            KRef<KData> value(DBFReadValue(m_dbf.get(), field, record));
            decodeText(value);
            return value.detach();
        },
        progress);
}

void KShapeDataSet::openIndexFile(const std::string& base) {
    m_index.open(base, m_dbf.get());
}

KShapeFeature* KShapeDataSet::readFeature(int record) {
    if (m_editing) return readEditedFeature(record);
    if (!hasShapeRecord(record)) return nullptr;
    // A record whose shape cannot be read still gives its row, without
    // geometry; the loss is reported, so that nothing converts it away.
    SHPObjectPtr shape(SHPReadObject(m_shp.get(), record));
    if (!shape) {
        KCPError(KCE_Failure, KCPE_AppDefined, "%s.shp: the shape of record %d cannot be read",
                 m_basePath.c_str(), record);
    }
    KRef<KShapeFeature> feature(new KShapeFeature(this, record));
    feature->loadRecord(shape ? shapeObjectToGeometry(*shape) : nullptr, readRow(record));
    return feature.detach();
}

std::optional<std::vector<KRef<KData>>> KShapeDataSet::readRow(int record) {
    std::optional<std::vector<KRef<KData>>> row = DBFReadRow(m_dbf.get(), record);
    if (row) {
        for (KRef<KData>& value : *row) decodeText(value);
    }
    return row;
}

KData* KShapeDataSet::readValue(int field, int record) {
    if (m_editing) return readEditedValue(field, record);
    if (!hasShapeRecord(record)) return nullptr;
    KRef<KData> value(DBFReadValue(m_dbf.get(), field, record));
    decodeText(value);
    return value.detach();
}

std::optional<std::string_view> KShapeDataSet::readStoredValue(int field, int record) {
    if (m_editing || !hasShapeRecord(record)) return std::nullopt;
    const std::optional<DBFValue> stored = DBFReadAttribute(m_dbf.get(), record, field, 'C');
    if (!stored) return std::nullopt;
    return std::get<std::string_view>(*stored);
}

bool KShapeDataSet::hasShapeRecord(int record) const {
    return record >= 0 && record < m_shp->record_count;
}

bool KShapeDataSet::passesFilters(int record, const KAttributeFilter* attributeFilter,
                                  const KSpatialFilter* spatialFilter) {
    if (attributeFilter) {
        std::optional<std::vector<KRef<KData>>> row = readRow(record);
        if (!row || !attributeFilter->evaluate(this, *row)) return false;
    }
    return !spatialFilter || passesSpatialFilter(record, *spatialFilter);
}

// The record's box is handed along with its geometry so that the leaves
// reject by box before they walk vertices. A record that cannot be read
// passes no filter.
bool KShapeDataSet::passesSpatialFilter(int record, const KSpatialFilter& spatialFilter) {
    SHPObjectPtr shape(SHPReadObject(m_shp.get(), record));
    if (!shape) return false;
    const KBox box{shape->xmin, shape->ymin, shape->xmax, shape->ymax};
    const std::unique_ptr<KGeometry> geometry = shapeObjectToGeometry(*shape);
    return testSpatialFilter(&spatialFilter, box, geometry.get()) != 0;
}

// The filter answers from the index file: only its candidates are read, and
// their rows only when its answer is not exact. A filter that cannot use
// the index (false) leaves the set to scan its table: declining the index
// is no reason to find nothing.
bool KShapeDataSet::searchIndex(const KAttributeFilter& attributeFilter,
                                const KSpatialFilter* spatialFilter, std::vector<int>& passing) {
    std::vector<int> found;
    if (!m_index.search(
            *this, attributeFilter, m_dbf->record_count,
            [this](int record) { return readRow(record); }, found)) {
        return false;
    }
    for (int record : found) {
        if (!spatialFilter || passesSpatialFilter(record, *spatialFilter))
            passing.push_back(record);
    }
    return true;
}

void KShapeDataSet::decodeText(KRef<KData>& value) const {
    if (!value || value->getType() != KDT_String) return;
    const char* text = static_cast<const KDataString*>(value.get())->getValue();
    if (!text) return;
    value.reset(new KDataString(m_textCodec.decode(text).c_str()));
}
