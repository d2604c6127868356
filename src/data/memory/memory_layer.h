#pragma once
// KMemoryLayer: the layer that draws a memory data set. It walks the set's
// stored records in index order and draws them in place.

#include "map/data_set_link.h"
#include "map/feature_layer.h"

class KMemoryDataSet;

class KMemoryLayer : public KFeatureLayer {
public:
    // Shows the set (not held); named after it.
    explicit KMemoryLayer(KMemoryDataSet* dataSet);

    // None once the set has been closed.
    KDataSet* getDataSet() const override;
    // Memory sets mix every kind of geometry.
    int getGeometryType() const override;
    void paintLayer(KPaintEnv* env) override;

private:
    KDataSetLink m_dataset;
};
