#pragma once
// KOGRDataSet: the first layer of a file OGR reads, as a read-only feature
// data set. Fields, extent and features are OGR's answers; only the OGR
// integer, real and string fields have engine values.
//
// A record number is the position of a feature in OGR's reading order,
// counted from 0. OGR's own feature ids do not serve: MapInfo numbers its
// features from 1 and leaves gaps where records were deleted. Every query
// therefore notes the id of each position it reads, and features are
// fetched by that id.

#include <ogr_api.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/feature_data_set.h"
#include "data/ogr/ogr_handles.h"
#include "kcp/kref.h"

class KOGRDataSource;
class KData;
class KOGRFeature;
class kcp_paint;

class KOGRDataSet : public KFeatureDataSet {
public:
    // Its files are closed with it when no layer shows it (KDataSetLink).
    bool closesWhenUnshown() const override { return true; }
    // Keeps the opened file and its layer; holds the CRS (may be absent).
    KOGRDataSet(KOGRDataSource* dataSource, const char* name, KOGRDataSourcePtr handle,
                OGRLayerH layer, KCoordinateReferenceSystem* crs);
    ~KOGRDataSet() override;

    // A new KOGRLayer showing the set, named after it.
    KLayer* createLayer() override;
    // OGR's extent of the layer; the empty rectangle when OGR knows none.
    // Read once: the file does not change, and OGR reads some formats (DXF)
    // whole to answer.
    KRect getEnvelope() const override;
    // The positions of the features passing both filters, in reading order.
    KFeatureCursor* query(const KAttributeFilter* attributeFilter,
                          const KSpatialFilter* spatialFilter) override;
    // None: the set is read only.
    KFeature* createFeature() override;
    // OGR's count, read once like the extent.
    int getFeatureCount() const override;
    int getFieldCount() const override;
    // OGR integer 1, real 2, string 3, any other type 0.
    int getFieldType(int index) const override;
    const char* getFieldName(int index) const override;
    // OGR's answer, which ignores case.
    int getFieldIndex(const char* name) const override;
    KCoordinateReferenceSystem* getCRS() const override;

    // The geometry type the OGR layer declares.
    OGRwkbGeometryType getOGRGeometryType() const;
    // The geometry type of the first feature whose geometry is a point, line
    // string, polygon or a multiple of one (2.5D types as their flat type):
    // what a layer of mixed kinds (MapInfo, DXF) shows. wkbUnknown when none
    // of the first features has one.
    OGRwkbGeometryType getFirstGeometryType();
    // A new paint (owned by the caller) from the OGR style of that same
    // feature: the look the file gives its features. None when that feature
    // has no style.
    kcp_paint* createStylePaint();
    // Hands every OGR feature in reading order to the visitor, which must
    // not keep it. False when the reading stopped short at a feature OGR
    // could not read (its message has gone to the error channel).
    bool walkFeatures(const std::function<void(OGRFeatureH)>& visit);

private:
    friend class KOGRFeatureCursor;

    // The feature at that position of the reading order, owned by the
    // caller; none when the position is beyond the features or OGR cannot
    // fetch it.
    KOGRFeature* readFeature(int record);
    // One field's value at that position, owned by the caller; none when
    // absent or when OGR cannot fetch the feature.
    KData* readValue(int record, int field);
    // The OGR feature at that position: by its id where OGR reads features
    // at random, else by reading on in sequence.
    KOGRFeaturePtr fetchFeature(int record);
    bool passesFilters(OGRFeatureH feature, const KAttributeFilter* attributeFilter,
                       const KSpatialFilter* spatialFilter) const;
    // The field definition at that index; none when it is out of range.
    OGRFieldDefnH fieldDefinition(int index) const;

    // The first feature with a geometry of a kind the engine draws.
    struct FirstDrawnFeature {
        OGRwkbGeometryType geometryType = wkbUnknown;
        std::string style;
    };
    // Read once, when the first layer of the set is made: later questions
    // (the legend's, while a drawing may be reading the layer) only look
    // at what was read.
    const FirstDrawnFeature& firstDrawnFeature();

    KOGRDataSourcePtr m_handle;
    OGRLayerH m_layer;
    KRef<KCoordinateReferenceSystem> m_crs;
    mutable std::optional<KRect> m_extent;
    mutable std::optional<int> m_featureCount;
    // OGR's feature id at each position, as the last query read them.
    std::vector<GIntBig> m_readingOrder;
    // The position OGR's sequential reading stands at when this set moved it
    // last; -1 when unknown.
    int m_nextSequential = -1;
    std::optional<FirstDrawnFeature> m_firstDrawn;
};
