/*
 * Counts a layer's link on a data set for as long as the link object lives, and may close the set
 * when the last link goes. Each use first looks the set up in its data source, because it may have
 * been closed in the meantime.
 */
#include "map/data_set_link.h"

#include "data/data_set.h"
#include "data/data_source.h"

KDataSetLink::KDataSetLink(KDataSet* dataSet)
    : m_dataSource(dataSet ? dataSet->getDataSource() : nullptr),
      m_dataSet(m_dataSource ? dataSet : nullptr) {
    link();
}

KDataSetLink::~KDataSetLink() {
    unlink();
}

KDataSetLink::KDataSetLink(const KDataSetLink& other)
    : m_dataSource(other.m_dataSource), m_dataSet(other.m_dataSet) {
    link();
}

KDataSetLink& KDataSetLink::operator=(const KDataSetLink& other) {
    // Without this, unlinking could close the very set about to be linked again.
    if (this == &other) return *this;
    unlink();
    m_dataSource = other.m_dataSource;
    m_dataSet = other.m_dataSet;
    link();
    return *this;
}

KDataSet* KDataSetLink::get() const {
    if (!m_dataSource) return nullptr;
    for (int i = 0; i < m_dataSource->getDataSetCount(); ++i) {
        // Only the addresses are compared, so a set that no longer exists is not touched.
        if (m_dataSource->getDataSetAt(i) == m_dataSet) return m_dataSet;
    }
    return nullptr;
}

void KDataSetLink::link() {
    if (KDataSet* dataSet = get()) dataSet->addLayerLink();
}

// A set closed meanwhile is gone: only a listed set is counted down.
void KDataSetLink::unlink() {
    KDataSet* dataSet = get();
    if (!dataSet || dataSet->dropLayerLink() > 0) return;
    // The set closes only when asked to close unshown and exactly one holder is left.
    if (dataSet->closesWhenUnshown() && dataSet->holderCount() == 1)
        m_dataSource->closeDataSet(dataSet->getName());
}
