/*
 * Keeps the open data sets in a list of slots, some of which may be empty. entryOf turns a name
 * into a slot number for both closing and finding, and addDataSet refills the slots that closing
 * emptied. Code that walks the list by index must therefore expect null between valid entries.
 */
#include "data/data_source.h"

#include <cstring>

#include "data/data_set.h"
#include "kcp/kparameters.h"

KDataSource::KDataSource(const char* className, KParameters* parameters)
    : KObject(className), m_parameters(parameters) {}

KDataSource::~KDataSource() = default;

KParameters* KDataSource::getParameters() const {
    return m_parameters.get();
}

void KDataSource::closeDataSet(const char* name) {
    int entry = entryOf(name);
    // Only the slot is cleared: closing B in A, B, C leaves C at index 2 and the count at 3.
    if (entry >= 0) m_dataSets[entry].reset();
}

int KDataSource::deleteDataSet(const char*) {
    return 0;
}

int KDataSource::createDataSet(const KParameters*) {
    return 0;
}

int KDataSource::getDataSetCount() const {
    return static_cast<int>(m_dataSets.size());
}

KDataSet* KDataSource::getDataSetAt(int index) const {
    if (index < 0 || index >= getDataSetCount()) return nullptr;
    return m_dataSets[index].get();
}

KDataSet* KDataSource::findDataSet(const char* name) const {
    int entry = entryOf(name);
    return entry >= 0 ? m_dataSets[entry].get() : nullptr;
}

void KDataSource::addDataSet(KDataSet* dataSet) {
    if (!dataSet) return;
    // A second entry for the same set would be left dangling once the first
    // is closed, so a set is listed once.
    for (const KRef<KDataSet>& entry : m_dataSets) {
        if (entry.get() == dataSet) return;
    }
    // In that same list a new set D would land at index 1; without a gap the list grows.
    for (KRef<KDataSet>& entry : m_dataSets) {
        if (!entry) {
            entry.reset(dataSet);
            return;
        }
    }
    m_dataSets.emplace_back(dataSet);
}

int KDataSource::entryOf(const char* name) const {
    if (!name) return -1;
    for (std::size_t i = 0; i < m_dataSets.size(); ++i) {
        // The slot is tested first because an emptied one has no set to ask for its name. Of two
        // sets with equal names, the lower slot answers.
        if (m_dataSets[i] && std::strcmp(m_dataSets[i]->getName(), name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
