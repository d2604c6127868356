/*
 * Draws a memory set straight from its stored records, without a query or feature copies. The set
 * is reached through a link that may have gone empty, so painting looks it up anew each time.
 */
#include "data/memory/memory_layer.h"

#include "data/data_source.h"
#include "data/memory/memory_data_set.h"
#include "kcp/kref.h"
#include "map/layer_paint_pass.h"

KMemoryLayer::KMemoryLayer(KMemoryDataSet* dataSet)
    : KFeatureLayer("KMemoryLayer"), m_dataset(dataSet) {
    if (dataSet) setName(dataSet->getName());
}

KDataSet* KMemoryLayer::getDataSet() const {
    return m_dataset.get();
}

int KMemoryLayer::getGeometryType() const {
    return KLG_Mixed;
}

void KMemoryLayer::paintLayer(KPaintEnv* env) {
    if (!env) return;
    // Held for the walk: drawing must not outlive the set it reads.
    KRef<KMemoryDataSet> dataSet(dynamic_cast<KMemoryDataSet*>(getDataSet()));
    KLayerPaintPass pass(*this, *env);
    if (!pass.begin(dataSet.get(), dataSet ? dataSet->getEnvelope() : KRect())) return;
    const int count = dataSet->getFeatureCount();
    for (int index = 0; index < count; ++index) {
        // Emptied entries answer null and are skipped; a feature saved into a reused entry is
        // drawn at that entry's place in the order.
        if (const KFeature* record = dataSet->getStoredRecord(index)) pass.drawFeature(*record);
    }
}
