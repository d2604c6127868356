#pragma once
// KShapeLayer: the map layer of a shape data set, drawn with a simple render
// until another render is set.

#include <vector>

#include "map/data_set_link.h"
#include "map/feature_layer.h"

class KLayerPaintPass;
class kcp_paint;
class KShapeDataSet;
class KShapeEditSession;
class KShapeQuadTreeGrowth;
class KShapeSpatialIndex;
struct SHPInfo;
struct SHPObject;

class KShapeLayer : public KFeatureLayer {
public:
    // Named after the data set.
    explicit KShapeLayer(KShapeDataSet* dataSet);

    // None once the data set has been closed.
    KDataSet* getDataSet() const override;
    // By the shape type of the file: 1 point, 2 line, 3 polygon,
    // 4 multipoint, 6 for multipatches; 0 for any other type and once the
    // data set has been closed.
    int getGeometryType() const override;
    // Reads the records one by one and draws those whose box meets the view
    // with the shape driver's record drawing; a view over part of the layer
    // reads only the records the set's spatial index places near it. Line
    // and polygon files much smaller than the view (below a thousandth of it
    // both ways) draw nothing; records that cannot be read are skipped. A
    // canceled redraw stops between records.
    void paintLayer(KPaintEnv* env) override;

private:
    void paintRecords(KShapeDataSet& dataSet, KLayerPaintPass& pass);
    // growth, when given, gets the record's box (the walk grows the set's
    // spatial index).
    void paintRecord(KShapeDataSet& dataSet, KLayerPaintPass& pass, int record, bool viewHoldsLayer,
                     SHPObject& scratch, KShapeQuadTreeGrowth* growth = nullptr);
    void paintEditedRecords(KShapeDataSet& dataSet, KShapeEditSession& edit, KLayerPaintPass& pass,
                            bool viewHoldsLayer);
    // Whether the record's box, read without decoding the record, meets the
    // view (a record whose box cannot be read is left to the full read).
    static bool recordBoxMeetsView(SHPInfo* shp, int record, const KLayerPaintPass& pass);
    static const KShapeSpatialIndex* spatialIndexFor(KShapeDataSet& dataSet,
                                                     const KLayerPaintPass& pass);
    static bool usesSpatialIndex(const KLayerPaintPass& pass);
    static bool buildsSpatialIndex();
    bool findCandidates(KShapeDataSet& dataSet, const KLayerPaintPass& pass);
    // The layer's attribute filter passes the record's table row (no
    // filter: every record; an unreadable row: none).
    bool passesFilter(KShapeDataSet& dataSet, int record, const KLayerPaintPass& pass) const;
    static const kcp_paint* recordPaint(KShapeDataSet& dataSet, KLayerPaintPass& pass, int record);

    KDataSetLink m_dataSet;
    // The records a spatial index names for the view; reused by every redraw.
    std::vector<int> m_candidates;
    // Whether the walk of this redraw writes its per-record trace.
    bool m_tracing = false;
};
