/*
 * Reaches the data set through a link that is empty once the set is closed, hence the null check
 * before the record is read.
 */
#include "data/oog/oog_layer.h"

#include "data/data_source.h"
#include "data/oog/oog_data_set.h"

KOOGLayer::KOOGLayer(KOOGDataSet* dataSet) : KFeatureLayer("KOOGLayer"), m_dataSet(dataSet) {}

KDataSet* KOOGLayer::getDataSet() const {
    return m_dataSet.get();
}

int KOOGLayer::getGeometryType() const {
    const auto* dataSet = static_cast<const KOOGDataSet*>(getDataSet());
    return dataSet ? dataSet->getRecord().getKind() : 0;
}

void KOOGLayer::paintLayer(KPaintEnv*) {}
