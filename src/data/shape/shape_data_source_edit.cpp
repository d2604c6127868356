// The edit mode of a shape data source: it numbers the operations and has
// every open data set follow them.

#include "data/shape/shape_data_set.h"
#include "data/shape/shape_data_source.h"
#include "data/shape/shape_edit_save.h"

template <typename Action>
void KShapeDataSource::forEachDataSet(Action action) const {
    for (int i = 0; i < getDataSetCount(); ++i) {
        if (auto* dataSet = dynamic_cast<KShapeDataSet*>(getDataSetAt(i))) action(*dataSet);
    }
}

int KShapeDataSource::beginEdit() {
    if (m_editing) return 0;
    m_editing = 1;
    forEachDataSet([](KShapeDataSet& dataSet) { dataSet.beginEdit(); });
    m_lastoperno = m_opendepth = m_curoperno = 0;
    return 1;
}

std::vector<KShapeDataSet*> KShapeDataSource::getShapeDataSets() const {
    std::vector<KShapeDataSet*> sets;
    forEachDataSet([&sets](KShapeDataSet& dataSet) { sets.push_back(&dataSet); });
    return sets;
}

// The sets are saved together or not at all (saveShapeEdits). When the
// save fails every set keeps its edits; the numbers still start again.
void KShapeDataSource::saveEdit() {
    if (!m_editing) return;
    if (saveShapeEdits(getShapeDataSets()))
        forEachDataSet([](KShapeDataSet& dataSet) { dataSet.restartEdit(); });
    m_lastoperno = m_opendepth = m_curoperno = 0;
}

// A save that fails keeps edit mode and every set's edits, so that nothing
// is lost: the answer is then 0, as when edit mode was off.
int KShapeDataSource::endEdit(bool save) {
    if (!m_editing) return 0;
    if (save && !saveShapeEdits(getShapeDataSets())) return 0;
    forEachDataSet([](KShapeDataSet& dataSet) { dataSet.endEdit(); });
    m_editing = 0;
    m_lastoperno = m_opendepth = m_curoperno = 0;
    return 1;
}

int KShapeDataSource::isEditing() const {
    return m_editing;
}

void KShapeDataSource::startEditOperation() {
    if (!m_editing) return;
    forEachDataSet([](KShapeDataSet& dataSet) { dataSet.startEditOperation(); });
    ++m_opendepth;
}

void KShapeDataSource::stopEditOperation() {
    if (!m_editing || m_opendepth <= 0) return;
    const int current = m_curoperno;
    forEachDataSet([current](KShapeDataSet& dataSet) { dataSet.stopEditOperation(current); });
    --m_opendepth;
    m_lastoperno = ++m_curoperno;
}

int KShapeDataSource::undo() {
    if (!m_editing || m_curoperno <= 0) return 0;
    int found = 0;
    const int operation = m_curoperno;
    forEachDataSet([&](KShapeDataSet& dataSet) { found = dataSet.undoOperation(operation); });
    --m_curoperno;
    return found;
}

int KShapeDataSource::redo() {
    if (!m_editing || m_curoperno == m_lastoperno) return 0;
    int found = 0;
    const int operation = m_curoperno + 1;
    forEachDataSet([&](KShapeDataSet& dataSet) { found = dataSet.redoOperation(operation); });
    ++m_curoperno;
    return found;
}

int KShapeDataSource::getCurrentOperation() const {
    return m_curoperno;
}
