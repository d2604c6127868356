#include "layer_properties/layer_property_page.h"

#include "map/feature_layer.h"

void CLayerPropertyPage::SetLayer(KFeatureLayer* layer, CLayerList* layerList) {
    m_layer = layer;
    m_layerList = layerList;
    Load();
}

void CLayerPropertyPage::Apply(bool&) {}

KFeatureDataSet* CLayerPropertyPage::dataSet() const {
    return m_layer ? m_layer->getFeatureDataSet() : nullptr;
}
