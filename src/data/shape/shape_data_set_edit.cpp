// The edit mode of a shape data set: its edit session, and features, values
// and queries that follow the committed edits.

#include "data/attribute_filter.h"
#include "data/feature_data_source.h"
#include "data/shape/shape_data_set.h"
#include "data/shape/shape_edit_save.h"
#include "data/shape/shape_edit_session.h"
#include "data/shape/shape_feature.h"
#include "data/shape/shape_feature_cursor.h"
#include "data/shapefile/dbf_row.h"
#include "data/spatial_filter.h"
#include "geometry/geometry.h"
#include "geometry/shape_record_conversion.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"

// Keeps a shape data set's uncommitted changes in a session beside its files and answers reads,
// queries and undo from the two together. The data source drives the operations, and each call
// reaches the session through getEditSession, which yields it only while m_editing is set. For
// each FID the session says whether it is deleted and which parts were edited; untouched parts
// still come from the open file handles. A save swaps those handles through adoptSavedFiles, after
// which restartEdit begins again over the new files.
bool KShapeDataSet::beginEdit() {
    KCPDebug("beginEdit", "%s", getName());
    if (m_edit) {
        m_edit->restart(m_shp->record_count);
    } else {
        std::vector<int> fieldTypes;
        for (int i = 0; i < getFieldCount(); ++i) fieldTypes.push_back(getFieldType(i));
        m_edit = std::make_unique<KShapeEditSession>(m_shp->record_count, std::move(fieldTypes));
    }
    m_editing = m_edit->isOpen() && m_edit->getFidCount() == m_shp->record_count;
    if (!m_editing) {
        KCPError(KCE_Failure, KCPE_AppDefined, "Cannot keep the edits of %s", getName());
    }
    return m_editing;
}

void KShapeDataSet::endEdit() {
    // The session object is kept, emptied to no FIDs, so that the next beginEdit restarts it
    // instead of making another.
    if (m_edit) m_edit->restart(0);
    m_editing = false;
}

// A set opened after its source entered edit mode has no active session; the source still calls
// it, and the call then does nothing.
void KShapeDataSet::startEditOperation() {
    if (KShapeEditSession* edit = getEditSession()) edit->startOperation();
}

void KShapeDataSet::stopEditOperation(int currentOperation) {
    if (KShapeEditSession* edit = getEditSession()) edit->stopOperation(currentOperation);
}

int KShapeDataSet::undoOperation(int operation) {
    KShapeEditSession* edit = getEditSession();
    return edit ? edit->undo(operation) : 0;
}

int KShapeDataSet::redoOperation(int operation) {
    KShapeEditSession* edit = getEditSession();
    return edit ? edit->redo(operation) : 0;
}

bool KShapeDataSet::closesWhenUnshown() const {
    const auto* source = static_cast<const KFeatureDataSource*>(getDataSource());
    return !m_editing && !(source && source->isEditing());
}

// m_edit outlives edit mode, so m_editing, not the pointer, tells whether edits apply.
KShapeEditSession* KShapeDataSet::getEditSession() const {
    return m_editing ? m_edit.get() : nullptr;
}

void KShapeDataSet::restartEdit() {
    if (KShapeEditSession* edit = getEditSession()) edit->restart(m_shp->record_count);
}

bool KShapeDataSet::openForWriting() {
    if (m_writable) return true;
    SHPInfoPtr shp(SHPOpen(m_basePath + ".shp", ShapefileAccess::ReadWrite));
    // Both new handles must open before either is adopted; a failure leaves the set reading
    // through its present ones.
    DBFInfoPtr dbf(shp ? DBFOpen(m_basePath + ".dbf", "DBF", ShapefileAccess::ReadWrite) : nullptr);
    if (!shp || !dbf) return false;
    adoptSavedFiles(std::move(shp), std::move(dbf));
    // Set after adoptSavedFiles, which clears the flag.
    m_writable = true;
    return true;
}

void KShapeDataSet::adoptSavedFiles(SHPInfoPtr shp, DBFInfoPtr dbf) {
    // The copies' table has no .cpg beside it; the set's encoding stays.
    dbf->code_page = m_dbf->code_page;
    m_shp = std::move(shp);
    m_dbf = std::move(dbf);
    m_writable = false;
    // The index described the old records. The .qix stays on disk, and the next getSpatialIndex
    // tries it again, even if it was refused before.
    dropSpatialIndex(false);
}

// Needs an active session. Geometry and row are chosen separately, 0 meaning not edited: with
// geoNo 3 and recNo 0, the shape comes from the session and the row from file record fid.
KShapeFeature* KShapeDataSet::readEditedFeature(int fid) {
    const std::optional<KShapeEditSession::FidState> state = m_edit->getFidState(fid);
    if (!state || state->deleted) return nullptr;
    std::unique_ptr<KGeometry> geometry =
        state->geoNo ? m_edit->readGeometry(state->geoNo) : shapeRecordToGeometry(m_shp.get(), fid);
    std::optional<std::vector<KRef<KData>>> row =
        state->recNo ? m_edit->readRow(state->recNo) : readRow(fid);
    KRef<KShapeFeature> feature(new KShapeFeature(this, fid));
    feature->loadRecord(std::move(geometry), std::move(row));
    return feature.detach();
}

KData* KShapeDataSet::readEditedValue(int field, int fid) {
    const std::optional<KShapeEditSession::FidState> state = m_edit->getFidState(fid);
    if (!state || state->deleted) return nullptr;
    if (state->recNo) return m_edit->readValue(state->recNo, field);
    // FIDs can run past the files' records: with 10 records, FID 10 has no stored row to fall back
    // on.
    if (fid >= m_shp->record_count) return nullptr;
    KRef<KData> value(DBFReadValue(m_dbf.get(), field, fid));
    decodeText(value);
    return value.detach();
}

// Every FID that is not deleted, tested on its edited row and geometry (or
// on the files' where the edit left them).
KFeatureCursor* KShapeDataSet::queryEdited(const KAttributeFilter* attributeFilter,
                                           const KSpatialFilter* spatialFilter) {
    std::vector<int> passing;
    for (int fid = 0; fid < m_edit->getFidCount(); ++fid) {
        KRef<KShapeFeature> feature(readEditedFeature(fid));
        if (!feature) continue;
        if (attributeFilter && !attributeFilter->evaluate(this, feature->getValues())) continue;
        if (spatialFilter) {
            const KGeometry* geometry = feature->getGeometry();
            const KGeometryInfo info = geometry ? geometry->getInfo() : KGeometryInfo{};
            const KBox box{info.m_minx, info.m_miny, info.m_maxx, info.m_maxy};
            // A feature without geometry fails every spatial filter, but passes when none is
            // given.
            if (!geometry || !testSpatialFilter(spatialFilter, box, geometry)) continue;
        }
        passing.push_back(fid);
    }
    // No match gives no cursor at all, not an empty one.
    if (passing.empty()) return nullptr;
    return new KShapeFeatureCursor(this, std::move(passing));
}
