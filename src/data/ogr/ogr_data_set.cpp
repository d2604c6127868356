#include "data/ogr/ogr_data_set.h"

#include <cpl_error.h>

#include <climits>
#include <memory>
#include <new>

#include "crs/coordinate_reference_system.h"
#include "data/gdal_messages/gdal_messages.h"
#include "data/ogr/ogr_attribute_filter.h"
#include "data/ogr/ogr_data_source.h"
#include "data/ogr/ogr_feature.h"
#include "data/ogr/ogr_feature_cursor.h"
#include "data/ogr/ogr_field_conversion.h"
#include "data/ogr/ogr_geometry_conversion.h"
#include "data/ogr/ogr_layer.h"
#include "data/ogr/ogr_style_paint.h"
#include "data/spatial_filter.h"
#include "geometry/geometry.h"
#include "kcp/kcp_error.h"

namespace {

// How many features are looked at for a first drawn geometry: a layer that
// has none among so many is not read to its end for it.
constexpr int kFeaturesSampled = 1000;

// Whether the engine draws the geometry type as one of its kinds.
bool isDrawnKind(OGRwkbGeometryType type) {
    switch (OGR_GT_Flatten(type)) {
        case wkbPoint:
        case wkbLineString:
        case wkbPolygon:
        case wkbMultiPoint:
        case wkbMultiLineString:
        case wkbMultiPolygon:
            return true;
        default:
            return false;
    }
}

}  // namespace

KOGRDataSet::KOGRDataSet(KOGRDataSource* dataSource, const char* name, KOGRDataSourcePtr handle,
                         OGRLayerH layer, KCoordinateReferenceSystem* crs)
    : KFeatureDataSet("KOGRDataSet", dataSource, name),
      m_handle(std::move(handle)),
      m_layer(layer),
      m_crs(crs) {}

KOGRDataSet::~KOGRDataSet() = default;

KLayer* KOGRDataSet::createLayer() {
    return new KOGRLayer(this);
}

KRect KOGRDataSet::getEnvelope() const {
    if (!m_extent) {
        const KGDALMessageFile messagesName(OGR_DS_GetName(m_handle.get()));
        OGREnvelope extent;
        m_extent = OGR_L_GetExtent(m_layer, &extent, 1) == OGRERR_NONE
                       ? KRect(extent.MinX, extent.MaxY, extent.MaxX, extent.MinY)
                       : KRect();
    }
    return *m_extent;
}

KFeatureCursor* KOGRDataSet::query(const KAttributeFilter* attributeFilter,
                                   const KSpatialFilter* spatialFilter) {
    const KGDALMessageFile messagesName(OGR_DS_GetName(m_handle.get()));
    m_readingOrder.clear();
    m_nextSequential = -1;
    std::vector<int> passing;
    OGR_L_ResetReading(m_layer);
    // The lists grow with the file: a layer too long for memory gives no
    // cursor rather than an exception.
    try {
        // Record numbers are ints: a layer longer than that is read no
        // further.
        while (m_readingOrder.size() < static_cast<std::size_t>(INT_MAX)) {
            KOGRFeaturePtr feature(OGR_L_GetNextFeature(m_layer));
            if (!feature) break;
            const int position = static_cast<int>(m_readingOrder.size());
            m_readingOrder.push_back(OGR_F_GetFID(feature.get()));
            if (passesFilters(feature.get(), attributeFilter, spatialFilter)) {
                passing.push_back(position);
            }
        }
    } catch (const std::bad_alloc&) {
        m_readingOrder.clear();
        KCPError(KCE_Failure, KCPE_AppDefined, "Out of memory reading the features of %s.",
                 getName());
        return nullptr;
    }
    if (passing.empty()) return nullptr;
    return new KOGRFeatureCursor(this, std::move(passing));
}

KFeature* KOGRDataSet::createFeature() {
    return nullptr;
}

int KOGRDataSet::getFeatureCount() const {
    if (!m_featureCount) {
        const KGDALMessageFile messagesName(OGR_DS_GetName(m_handle.get()));
        const GIntBig count = OGR_L_GetFeatureCount(m_layer, 1);
        m_featureCount = count < 0 ? 0 : count > INT_MAX ? INT_MAX : static_cast<int>(count);
    }
    return *m_featureCount;
}

int KOGRDataSet::getFieldCount() const {
    return OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(m_layer));
}

int KOGRDataSet::getFieldType(int index) const {
    OGRFieldDefnH field = fieldDefinition(index);
    if (!field) return 0;
    switch (OGR_Fld_GetType(field)) {
        case OFTInteger:
            return 1;
        case OFTReal:
            return 2;
        case OFTString:
            return 3;
        default:
            return 0;
    }
}

const char* KOGRDataSet::getFieldName(int index) const {
    OGRFieldDefnH field = fieldDefinition(index);
    return field ? OGR_Fld_GetNameRef(field) : nullptr;
}

int KOGRDataSet::getFieldIndex(const char* name) const {
    if (!name) return -1;
    return OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(m_layer), name);
}

KCoordinateReferenceSystem* KOGRDataSet::getCRS() const {
    return m_crs.get();
}

OGRwkbGeometryType KOGRDataSet::getOGRGeometryType() const {
    return OGR_FD_GetGeomType(OGR_L_GetLayerDefn(m_layer));
}

OGRwkbGeometryType KOGRDataSet::getFirstGeometryType() {
    return firstDrawnFeature().geometryType;
}

kcp_paint* KOGRDataSet::createStylePaint() {
    const std::string& style = firstDrawnFeature().style;
    if (style.empty()) return nullptr;
    return paintFromOGRStyle(style.c_str(), OGR_L_GetStyleTable(m_layer));
}

const KOGRDataSet::FirstDrawnFeature& KOGRDataSet::firstDrawnFeature() {
    if (m_firstDrawn) return *m_firstDrawn;
    m_firstDrawn.emplace();
    const KGDALMessageFile messagesName(OGR_DS_GetName(m_handle.get()));
    m_nextSequential = -1;
    OGR_L_ResetReading(m_layer);
    for (int read = 0; read < kFeaturesSampled; ++read) {
        KOGRFeaturePtr feature(OGR_L_GetNextFeature(m_layer));
        if (!feature) break;
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
        if (!geometry || !isDrawnKind(OGR_G_GetGeometryType(geometry))) continue;
        m_firstDrawn->geometryType = OGR_GT_Flatten(OGR_G_GetGeometryType(geometry));
        const char* style = OGR_F_GetStyleString(feature.get());
        if (style) m_firstDrawn->style = style;
        break;
    }
    return *m_firstDrawn;
}

bool KOGRDataSet::walkFeatures(const std::function<void(OGRFeatureH)>& visit) {
    const KGDALMessageFile messagesName(OGR_DS_GetName(m_handle.get()));
    m_nextSequential = -1;
    OGR_L_ResetReading(m_layer);
    CPLErrorReset();
    while (KOGRFeaturePtr feature{OGR_L_GetNextFeature(m_layer)}) visit(feature.get());
    // OGR answers no feature at the end of the layer and where it cannot
    // read one; only the second leaves an error behind.
    return CPLGetLastErrorType() != CE_Failure;
}

KOGRFeature* KOGRDataSet::readFeature(int record) {
    // The positions the last query read are exactly those below OGR's
    // feature count; asking OGR to count again would read a DXF file anew.
    if (record < 0 || static_cast<std::size_t>(record) >= m_readingOrder.size()) return nullptr;
    KOGRFeaturePtr feature = fetchFeature(record);
    if (!feature) return nullptr;
    return new KOGRFeature(this, record, feature.get());
}

KData* KOGRDataSet::readValue(int record, int field) {
    if (record < 0 || static_cast<std::size_t>(record) >= m_readingOrder.size()) return nullptr;
    KOGRFeaturePtr feature = fetchFeature(record);
    return feature ? convertOGRField(feature.get(), field) : nullptr;
}

KOGRFeaturePtr KOGRDataSet::fetchFeature(int record) {
    const KGDALMessageFile messagesName(OGR_DS_GetName(m_handle.get()));
    const GIntBig id = m_readingOrder[record];
    if (OGR_L_TestCapability(m_layer, OLCRandomRead))
        return KOGRFeaturePtr(OGR_L_GetFeature(m_layer, id));
    // A format OGR only reads in sequence (DXF) would find each feature by
    // reading the file from its start. Cursors walk forward, so reading
    // goes on from the feature fetched last.
    if (record != m_nextSequential) {
        OGR_L_ResetReading(m_layer);
        for (int skipped = 0; skipped < record; ++skipped) {
            KOGRFeaturePtr passed(OGR_L_GetNextFeature(m_layer));
            if (!passed) break;
        }
    }
    KOGRFeaturePtr feature(OGR_L_GetNextFeature(m_layer));
    m_nextSequential = record + 1;
    if (feature && OGR_F_GetFID(feature.get()) == id) return feature;
    // Something else read the layer since (a count, an extent, a query).
    m_nextSequential = -1;
    return KOGRFeaturePtr(OGR_L_GetFeature(m_layer, id));
}

bool KOGRDataSet::passesFilters(OGRFeatureH feature, const KAttributeFilter* attributeFilter,
                                const KSpatialFilter* spatialFilter) const {
    if (attributeFilter && !evaluateOGRAttributeFilter(attributeFilter, feature)) return false;
    if (!spatialFilter) return true;
    std::unique_ptr<KGeometry> geometry = convertOGRGeometry(OGR_F_GetGeometryRef(feature));
    return geometry && spatialFilter->test(geometry.get());
}

OGRFieldDefnH KOGRDataSet::fieldDefinition(int index) const {
    if (index < 0 || index >= getFieldCount()) return nullptr;
    return OGR_FD_GetFieldDefn(OGR_L_GetLayerDefn(m_layer), index);
}
