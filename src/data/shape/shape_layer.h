#pragma once
// KShapeLayer: the map layer of a shape data set, drawn with a simple render
// until another render is set.

#include "map/data_set_link.h"
#include "map/feature_layer.h"

class KShapeDataSet;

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
    // The records are drawn by the shape driver's record drawing, which
    // belongs with the map's drawing primitives; until then the layer draws
    // nothing.
    void paintLayer(KPaintEnv* env) override;

private:
    KDataSetLink m_dataSet;
};
