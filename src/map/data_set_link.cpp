#include "map/data_set_link.h"

#include "data/data_set.h"
#include "data/data_source.h"

KDataSetLink::KDataSetLink(KDataSet* dataSet)
    : m_dataSource(dataSet ? dataSet->getDataSource() : nullptr),
      m_dataSet(m_dataSource ? dataSet : nullptr) {}

KDataSet* KDataSetLink::get() const {
    if (!m_dataSource) return nullptr;
    for (int i = 0; i < m_dataSource->getDataSetCount(); ++i) {
        if (m_dataSource->getDataSetAt(i) == m_dataSet) return m_dataSet;
    }
    return nullptr;
}
