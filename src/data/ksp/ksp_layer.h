#pragma once
// KKspLayer: the map layer of a KSP data set, drawn with a simple render
// until another render is set.
//
// Drawing reads only the quadtree blocks whose cells meet the view; the
// layer keeps where the blocks lie (its block cache) from one redraw to the
// next.

#include "data/ksp/ksp_block_index.h"
#include "map/data_set_link.h"
#include "map/feature_layer.h"

class KKspDataSet;
class KLayerPaintPass;

class KKspLayer : public KFeatureLayer {
public:
    // Named after the data set.
    explicit KKspLayer(KKspDataSet* dataSet);

    // None once the data set has been closed.
    KDataSet* getDataSet() const override;
    // By the geometry type of the file: 1 point, 2 line, 3 polygon,
    // 4 multipoint; 0 for any other type and once the data set has been
    // closed.
    int getGeometryType() const override;
    // The common steps of a layer pass with the header bounds as data
    // extent, then the records of the blocks in view: each one whose bounds
    // meet the view is drawn with its paint and label. Deleted and
    // unreadable records are skipped.
    void paintLayer(KPaintEnv* env) override;

    // The blocks read by the last paintLayer (0 when it drew nothing).
    int getBlocksRead() const { return m_blocksRead; }

private:
    void paintRecords(KKspDataSet& dataSet, KLayerPaintPass& pass);
    void paintRecord(KKspDataSet& dataSet, int record, KLayerPaintPass& pass);
    // The view in the data set's own system.
    KBox dataSetView(const KLayerPaintPass& pass) const;

    KDataSetLink m_dataSet;
    KKspBlockIndex m_blocks;
    int m_blocksRead = 0;
};
