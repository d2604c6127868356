/*
 * Passes a feature's pending changes or its deletion to the edit session of its data set, and
 * fills a feature from a stored record. Both save and deleteFeature need a session with an open
 * operation; without one they return 0 before touching anything. The sign of m_index then picks
 * the session call: below 0 the feature is new and is known by m_new_editno, otherwise m_index
 * names the record.
 */
#include "data/shape/shape_feature.h"

#include <cstdint>

#include "data/shape/shape_data_set.h"
#include "data/shape/shape_edit_session.h"
#include "geometry/geometry.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"

namespace {

// The data set's edit state while one of its operations is open; none
// otherwise, and then nothing is recorded.
KShapeEditSession* openOperationOf(const KShapeFeature& feature) {
    auto* dataSet = static_cast<KShapeDataSet*>(feature.getDataSet());
    KShapeEditSession* edit = dataSet ? dataSet->getEditSession() : nullptr;
    KCPDebug("Feature_save", "m_dataset =%d",
             static_cast<int>(reinterpret_cast<std::uintptr_t>(dataSet)));
    KCPDebug("Feature_save", "m_dataset->m_oper_count =%d", edit ? edit->getOperationCount() : 0);
    return edit && edit->getOperationCount() > 0 ? edit : nullptr;
}

}  // namespace

// The field count is read through dataSet here, so it must not be null.
KShapeFeature::KShapeFeature(KShapeDataSet* dataSet, int record)
    : KFeature("KShapeFeature", dataSet, dataSet->getFieldCount()), m_index(record) {}

int KShapeFeature::save() {
    KCPDebug("feature save", "begin");
    KShapeEditSession* edit = openOperationOf(*this);
    if (!edit) return 0;
    const bool geometryChanged = isGeometryChanged() != 0;
    const bool valuesChanged = isValuesChanged() != 0;
    const bool recorded = m_index < 0 ? edit->saveNew(m_new_editno, getGeometry(), geometryChanged,
                                                      getValues(), valuesChanged)
                                      : edit->saveExisting(m_index, getGeometry(), geometryChanged,
                                                           getValues(), valuesChanged);
    // Change marks go only after the session has recorded them, so a save that fails can be
    // repeated with the same changes.
    if (recorded) clearChanges();
    edit->dump();
    return recorded ? 1 : 0;
}

int KShapeFeature::deleteFeature() {
    KCPDebug("feature delete", "begin");
    auto* dataSet = static_cast<KShapeDataSet*>(getDataSet());
    KShapeEditSession* edit = dataSet ? dataSet->getEditSession() : nullptr;
    if (!edit || edit->getOperationCount() == 0) return 0;
    // Operations are numbered from 0 in this trace: with 3 open it prints 2, the innermost.
    KCPDebug("deleteFeature", "cur_operno =%d,m_index=%d", edit->getOperationCount() - 1, m_index);
    if (m_index < 0) return edit->deleteNew(m_new_editno) ? 1 : 0;
    const bool recorded = edit->deleteExisting(m_index);
    edit->dump();
    return recorded ? 1 : 0;
}

void KShapeFeature::loadRecord(std::unique_ptr<KGeometry> geometry,
                               std::optional<std::vector<KRef<KData>>> row) {
    loadGeometry(std::move(geometry));
    // The geometry is already loaded by now, so a missing row costs the feature only its values.
    if (!row) return;
    for (int i = 0; i < static_cast<int>(row->size()); ++i) loadValue(i, (*row)[i].get());
}
