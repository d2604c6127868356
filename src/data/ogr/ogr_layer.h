#pragma once
// KOGRLayer: the map layer of an OGR data set. It draws the OGR features as
// OGR reads them, geometry by geometry, without building engine features.

#include "data/ogr/ogr_geometry_painter.h"
#include "map/data_set_link.h"
#include "map/feature_layer.h"

class KLayerPaintPass;
class KOGRDataSet;

class KOGRLayer : public KFeatureLayer {
public:
    // Shows the set (not held); named after it.
    explicit KOGRLayer(KOGRDataSet* dataSet);

    // None once the set has been closed.
    KDataSet* getDataSet() const override;
    // From the geometry type the layer declares (2.5D types as their flat
    // type): point 1, line string and multi line string 2, polygon and multi
    // polygon 3, multi point 4, anything else (a layer of mixed kinds, as
    // MapInfo and DXF declare) 0.
    int getGeometryType() const override;
    // The common steps of a driver layer, then every OGR feature in reading
    // order: the layer's attribute filter, the paint and label chosen from
    // the feature's fields, and its geometry drawn.
    void paintLayer(KPaintEnv* env) override;

private:
    void drawFeature(KLayerPaintPass& pass, OGRFeatureH feature);

    KDataSetLink m_dataSet;
    KOGRGeometryPainter m_painter;
};
