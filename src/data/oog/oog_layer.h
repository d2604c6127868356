#pragma once
// KOOGLayer: the layer of an OOG data set. It draws nothing: the data set's
// polygon is never shown on the map.

#include "map/data_set_link.h"
#include "map/feature_layer.h"

class KOOGDataSet;

class KOOGLayer : public KFeatureLayer {
public:
    explicit KOOGLayer(KOOGDataSet* dataSet);

    KDataSet* getDataSet() const override;
    // The record's kind (3 for the default record); 0 once the set is
    // closed.
    int getGeometryType() const override;
    void paintLayer(KPaintEnv* env) override;

private:
    KDataSetLink m_dataSet;
};
