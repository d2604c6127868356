/*
 * Keeps the layer pointers the pages share and triggers their loading.
 */
#include "layer_properties/layer_property_page.h"

#include "map/feature_layer.h"

void CLayerPropertyPage::SetLayer(KLayer* layer, CLayerList* layerList) {
    m_layer = layer;
    m_featureLayer =
        layer && layer->getType() == KLT_Feature ? static_cast<KFeatureLayer*>(layer) : nullptr;
    m_layerList = layerList;
    // Load reads the members set above, so it comes last.
    Load();
}

void CLayerPropertyPage::Apply(bool&) {}

KFeatureDataSet* CLayerPropertyPage::dataSet() const {
    return m_featureLayer ? m_featureLayer->getFeatureDataSet() : nullptr;
}
