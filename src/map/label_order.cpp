/*
 * Builds the label drawing order in one pass over the map's layers, inserting each feature layer
 * that has a label expression into a list kept sorted by weight.
 */
#include "map/label_order.h"

#include <algorithm>

#include "kcp/kcp_error.h"
#include "map/feature_layer.h"
#include "map/map.h"

std::vector<KFeatureLayer*> KCollectLabelLayers(const KMap& map) {
    std::vector<KFeatureLayer*> order;
    for (int i = 0; i < static_cast<int>(map.getLayerCount()); ++i) {
        KCPDebug("redrawNew", "7 %d", i);
        KLayer* layer = map.getLayer(i);
        if (!layer || layer->getType() != KLT_Feature) continue;
        auto* featureLayer = dynamic_cast<KFeatureLayer*>(layer);
        if (!featureLayer || !featureLayer->hasLabelExpression()) continue;
        // Before the first layer of lower or equal weight, so a later layer
        // wins a tie.
        const auto place = std::find_if(order.begin(), order.end(), [&](const KFeatureLayer* l) {
            return l->m_labelweight <= featureLayer->m_labelweight;
        });
        // Layers A, B and C with weights 5, 3 and 5 give A, then A B, then C A B.
        order.insert(place, featureLayer);
    }
    return order;
}
