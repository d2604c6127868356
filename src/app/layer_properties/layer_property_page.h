#pragma once
// CLayerPropertyPage: one page of the layer properties dialog. A page shows
// the layer when it is given one and writes its controls into the layer
// only in Apply, which the dialog calls on OK. The general and source pages
// take any layer; the others are given feature layers only.

#include <QWidget>

class CLayerList;
class KFeatureDataSet;
class KFeatureLayer;
class KLayer;

class CLayerPropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit CLayerPropertyPage(QWidget* parent = nullptr) : QWidget(parent) {}

    // Stores the layer and the list (neither owned) and fills the controls.
    virtual void SetLayer(KLayer* layer, CLayerList* layerList);
    // Writes the controls into the layer; sets redraw to true when the map
    // must be redrawn, never to false. The base writes nothing.
    virtual void Apply(bool& redraw);

    // The map's current scale, shown by the pages with scale ranges; set
    // before SetLayer.
    void SetMapScale(double scale) { m_mapScale = scale; }

protected:
    // Fills the controls from the layer; called by SetLayer.
    virtual void Load() {}
    // The layer's feature data set; none once it has gone, and none for a
    // raster layer.
    KFeatureDataSet* dataSet() const;

    KLayer* m_layer = nullptr;
    // The same layer when it is a feature layer; none for a raster layer.
    KFeatureLayer* m_featureLayer = nullptr;
    CLayerList* m_layerList = nullptr;
    double m_mapScale = 0.0;
};
