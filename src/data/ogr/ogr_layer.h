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
    // Shows the set (not held); named after it. Its simple render's paint
    // is the one the set's OGR style gives (KOGRDataSet::createStylePaint),
    // the default paint when its features carry no style.
    explicit KOGRLayer(KOGRDataSet* dataSet);

    // None once the set has been closed.
    KDataSet* getDataSet() const override;
    // From the geometry type the layer declares (2.5D types as their flat
    // type): point 1, line string and multi line string 2, polygon and multi
    // polygon 3, multi point 4, anything else 0. A layer that declares no
    // type (MapInfo and DXF layers, whose features may be of any kind) takes
    // the type of its first feature with a geometry.
    int getGeometryType() const override;
    // Whether the paint came from the features' OGR style.
    bool isStyledByData() const override;
    // The common steps of a driver layer, then every OGR feature in reading
    // order: the layer's attribute filter, the paint and label chosen from
    // the feature's fields, and its geometry drawn.
    void paintLayer(KPaintEnv* env) override;

private:
    void drawFeature(KLayerPaintPass& pass, OGRFeatureH feature);

    KDataSetLink m_dataSet;
    KOGRGeometryPainter m_painter;
    bool m_styledByData = false;
};
