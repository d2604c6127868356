/*
 * Serves the whole feature data set interface from the one record held in m_record. The field list
 * and the count are fixed, while the extent, the description and the polygon are decoded from the
 * record on request. query tests the record itself and hands out a cursor, whose feature then
 * reads the same record through getRecord.
 */
#include "data/oog/oog_data_set.h"

#include <cstring>
#include <vector>

#include "data/attribute_filter.h"
#include "data/oog/oog_data_source.h"
#include "data/oog/oog_feature.h"
#include "data/oog/oog_feature_cursor.h"
#include "data/oog/oog_layer.h"
#include "data/spatial_filter.h"
#include "geometry/geometry.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"

namespace {

const char* const kTraceTag = "KOOGDataSet::~KOOGDataSet";
const char* const kFieldName = "DESC";

}  // namespace

KOOGDataSet::KOOGDataSet(KOOGDataSource* dataSource, const char* name)
    : KFeatureDataSet("KOOGDataSet", dataSource, name) {}

KLayer* KOOGDataSet::createLayer() {
    // detach hands the KRef's reference to the caller, so the layer outlives this function.
    KRef<KOOGLayer> layer(new KOOGLayer(this));
    layer->setName(getName());
    return layer.detach();
}

KRect KOOGDataSet::getEnvelope() const {
    return m_record.getExtent();
}

KFeatureCursor* KOOGDataSet::query(const KAttributeFilter* attributeFilter,
                                   const KSpatialFilter* spatialFilter) {
    if (attributeFilter) {
        std::vector<KRef<KData>> row;
        // The value's place in the row matches getFieldIndex, which gives 0 for DESC.
        row.emplace_back(new KDataString(m_record.getDescription().c_str()));
        const int passed = attributeFilter->evaluate(this, row);
        KCPDebug(kTraceTag, "delete row[0]");
        row.clear();
        KCPDebug(kTraceTag, "delete row[0] 1");
        // No cursor means that nothing matched; it is not an error.
        if (!passed) return nullptr;
    }
    if (spatialFilter) {
        // This polygon serves the test alone; the feature builds its own later. The default record
        // gives a polygon without parts, not null.
        std::unique_ptr<KGeometry> polygon = m_record.toPolygon();
        const int passed = spatialFilter->test(polygon.get());
        KCPDebug(kTraceTag, "delete geo");
        polygon.reset();
        KCPDebug(kTraceTag, "delete geo 1");
        if (!passed) return nullptr;
    }
    return new KOOGFeatureCursor(this);
}

KFeature* KOOGDataSet::createFeature() {
    return nullptr;
}

int KOOGDataSet::getFeatureCount() const {
    return 1;
}

int KOOGDataSet::getFieldCount() const {
    return 1;
}

int KOOGDataSet::getFieldType(int index) const {
    return index == 0 ? KDT_String : 0;
}

const char* KOOGDataSet::getFieldName(int index) const {
    return index == 0 ? kFieldName : nullptr;
}

int KOOGDataSet::getFieldIndex(const char* name) const {
    return name && std::strcmp(name, kFieldName) == 0 ? 0 : -1;
}

KCoordinateReferenceSystem* KOOGDataSet::getCRS() const {
    return nullptr;
}
