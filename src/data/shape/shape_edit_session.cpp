/*
 * Records the changes of an edit session as numbered list entries that can be undone and redone.
 * Saves and deletions go to the lists of the innermost open operation, while geometries and rows
 * go straight to the record stores and the entry keeps their numbers. Stopping the operation turns
 * its entries into edits and points each FID at its newest one. Undo and redo then move that
 * pointer and the delete flag, leaving the stores as they are. A list has one entry loaded at a
 * time, so its values must be read before the next load.
 */
#include "data/shape/shape_edit_session.h"

#include "geometry/geometry.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"

using namespace edit_fields;

namespace {
const char* const kSaveTag = "Feature_save";
const char* const kDeleteTag = "deleteFeature";
const char* const kDumpTag = "debugEdit";
}  // namespace

// The lists of one open operation: its edits, the inserted features (their
// entry numbers) and the changed existing ones (FID and entry number).
struct KShapeEditSession::OpenOperation {
    explicit OpenOperation(int serialNumber) : serial(serialNumber) {}
    int serial;
    // Entry numbers start at 1, which leaves 0 free to mean no entry in findOld() and
    // addOldEdit(). The two FID lists count from 0.
    KEditList edits{kOpEditInts, 1};
    KEditList newFids{kNewFidInts, 0};
    KEditList oldFids{kOldFidInts, 0};
};

KShapeEditSession::KShapeEditSession(int recordCount, std::vector<int> fieldTypes)
    : m_fieldTypes(std::move(fieldTypes)),
      m_fids(kFidInts, 0),
      m_operations(kOperInts, 1),
      m_edits(kEditInts, 1) {
    restart(recordCount);
}

// Defined here because destroying the vector of unique_ptr needs the complete OpenOperation, which
// the header only declares.
KShapeEditSession::~KShapeEditSession() = default;

bool KShapeEditSession::isOpen() const {
    return m_fids.isOpen() && m_operations.isOpen() && m_edits.isOpen() && m_geometries.isOpen() &&
           m_rows.isOpen();
}

// Operations still open are dropped too. m_lastSerial runs on, so a NewEntry from before the
// restart cannot match the serial of a later operation.
void KShapeEditSession::restart(int recordCount) {
    m_fids.clear();
    m_operations.clear();
    m_edits.clear();
    m_geometries.clear();
    m_rows.clear();
    m_open.clear();
    clearChangeFlags();
    // A zero entry means no edit and not deleted. With 10 records these are FIDs 0 to 9, and the
    // first inserted feature gets 10.
    m_fids.appendZeros(recordCount);
}

void KShapeEditSession::startOperation() {
    m_open.push_back(std::make_unique<OpenOperation>(++m_lastSerial));
}

// Insertions are committed first, in the order they were made, then the changes to existing FIDs.
// Their edits are numbered in one run, so the operation stores just the first number and the
// count: edits 7, 8 and 9 become {7, 3}. An operation that left no edit is still stored, as {0,
// 0}, and takes its number.
void KShapeEditSession::stopOperation(int currentOperation) {
    KCPDebug("stopEditOperation", "begin");
    if (m_open.empty()) return;
    OpenOperation& operation = innermost();
    int first = 0;
    int count = 0;
    const auto counted = [&](int editNo) {
        if (editNo < 1) return;
        ++count;
        if (first == 0) first = editNo;
    };
    for (int i = 0; i < operation.newFids.count(); ++i) {
        if (operation.newFids.load(i))
            counted(commitNew(currentOperation, operation.newFids.get(kNewEntryNo)));
    }
    for (int i = 0; i < operation.oldFids.count(); ++i) {
        if (!operation.oldFids.load(i)) continue;
        counted(commitOld(currentOperation, operation.oldFids.get(kOldFid),
                          operation.oldFids.get(kOldEntryNo)));
    }
    // Cutting first makes the append land on number currentOperation + 1, which the edits above
    // already carry. The edits of forgotten operations stay in m_edits, but no operation entry
    // leads to them any more.
    m_operations.cut(currentOperation);
    m_operations.append({first, count});
    m_open.pop_back();
}

// A feature inserted and deleted again within the operation never existed
// for anyone else: it gets no FID and no edit.
int KShapeEditSession::commitNew(int currentOperation, int entryNo) {
    OpenOperation& operation = innermost();
    if (!operation.edits.load(entryNo) || operation.edits.get(kOpEditType) == kEditDelete) return 0;
    // The edit takes m_fids.count() as its FID because the append below creates the entry at that
    // position; no other FID may be added in between.
    const int editNo =
        m_edits.append({currentOperation + 1, kEditInsert, m_fids.count(),
                        operation.edits.get(kOpGeoNo), operation.edits.get(kOpRecNo), 0, 0});
    if (editNo < 1 || m_fids.append({editNo, 0}) < 0) return 0;
    // Undo does not take the change flags back: they tell that something was committed, not that
    // it is still in force.
    m_hasNew = true;
    return editNo;
}

int KShapeEditSession::commitOld(int currentOperation, int fid, int entryNo) {
    OpenOperation& operation = innermost();
    if (!operation.edits.load(entryNo) || !m_fids.load(fid)) return 0;
    const int type = operation.edits.get(kOpEditType);
    int geoNo = operation.edits.get(kOpGeoNo);
    int recNo = operation.edits.get(kOpRecNo);
    // Noted before geoNo is filled in from the previous edit, or a change of values alone would
    // count as a geometry change.
    const bool geometryChanged = geoNo != 0;
    const int previous = m_fids.get(kEditNo);
    // What this change leaves alone stays as the FID's current edit has it:
    // a change of the values only must not bring back the file's geometry
    // (or the other way round).
    if (previous != 0 && m_edits.load(previous)) {
        // Example: the current edit has geometry 3 and row 0, and this change brings row 5 alone;
        // the new edit records geometry 3 and row 5.
        if (geoNo == 0) geoNo = m_edits.get(kGeoNo);
        if (recNo == 0) recNo = m_edits.get(kRecNo);
    }
    const int editNo = m_edits.append({currentOperation + 1, type, fid, geoNo, recNo, previous, 0});
    if (editNo < 1) return 0;
    if (previous != 0 && m_edits.load(previous)) {
        // After an undo the previous edit may still name the undone edit as its next; the new edit
        // takes that place.
        m_edits.set(kNextNo, editNo);
        m_edits.writeBack();
    }
    if (type == kEditDelete) {
        m_hasDelete = true;
    } else {
        m_hasModify = true;
        if (geometryChanged) m_hasGeoModify = true;
    }
    // m_fids still has the entry loaded at the top of the method, so a modification keeps the
    // delete flag it finds there.
    markFid(fid, editNo, type == kEditDelete ? 1 : m_fids.get(kDelFlag));
    return editNo;
}

void KShapeEditSession::markFid(int fid, int editNo, int delFlag) {
    if (!m_fids.load(fid)) return;
    m_fids.set(kEditNo, editNo);
    m_fids.set(kDelFlag, delFlag);
    m_fids.writeBack();
}

// The FID goes back to its previous edit, deleted only when that edit was a
// deletion; an insertion undone leaves a deleted FID without edit.
int KShapeEditSession::undo(int operation) {
    return forEachEdit(operation, [this](int, int fid, int type) {
        if (type == kEditInsert) {
            // The entry keeps its place, since removing it would shift the FIDs inserted after it
            // and redo() could not find it again.
            markFid(fid, 0, 1);
            return;
        }
        // Read before the load on the next line, which replaces the edit that forEachEdit() had
        // loaded.
        const int previous = m_edits.get(kPreNo);
        const bool previousDeletes =
            previous != 0 && m_edits.load(previous) && m_edits.get(kEditType) == kEditDelete;
        markFid(fid, previous, previousDeletes ? 1 : 0);
    });
}

// Points each FID at this operation's edit again. A deletion sets the delete flag, an insertion
// clears the one set by undo(), and a modification leaves it alone. Operations must be redone in
// the order they were made, as nothing here compares the edit with the FID's current one.
int KShapeEditSession::redo(int operation) {
    return forEachEdit(operation, [this](int editNo, int fid, int type) {
        if (!m_fids.load(fid)) return;
        int delFlag = m_fids.get(kDelFlag);
        if (type == kEditDelete) delFlag = 1;
        if (type == kEditInsert) delFlag = 0;
        markFid(fid, editNo, delFlag);
    });
}

// The operation's edits in order, each loaded into the edit list when the
// visitor is called; 0 when there is no such operation.
int KShapeEditSession::forEachEdit(
    int operation, const std::function<void(int editNo, int fid, int type)>& visit) {
    if (!m_operations.load(operation)) return 0;
    // An operation without edits has 0 for both: nothing is visited, yet the answer is 1 because
    // the operation exists.
    const int first = m_operations.get(kFirstEditNo);
    const int count = m_operations.get(kEditCount);
    for (int editNo = first; editNo < first + count; ++editNo) {
        if (!m_edits.load(editNo)) continue;
        visit(editNo, m_edits.get(kFid), m_edits.get(kEditType));
    }
    return 1;
}

// The first save stores geometry and row whatever the flags say, because a new feature has no
// record in the files to fall back on. Later saves in the same operation change the record numbers
// of that one entry, so a single insertion is committed.
bool KShapeEditSession::saveNew(NewEntry& entry, const KGeometry* geometry, bool geometryChanged,
                                std::span<const KRef<KData>> values, bool valuesChanged) {
    if (m_open.empty()) return false;
    OpenOperation& operation = innermost();
    KCPDebug(kSaveTag, "m_new_editno =%d", entry.entryNo);
    if (entry.operation == 0) {
        const int geoNo = appendEditGeometry(m_geometries, geometry);
        KCPDebug(kSaveTag, "geono =%d", geoNo);
        const int recNo = appendEditRow(m_rows, m_fieldTypes, values);
        KCPDebug(kSaveTag, "recno =%d", recNo);
        if (geoNo < 1 || recNo < 1) return false;
        // newFids.count() is the position the feature takes in that list, not a FID; commitNew()
        // gives the FID.
        const int added =
            operation.edits.append({kEditInsert, operation.newFids.count(), geoNo, recNo});
        if (added < 1) return false;
        entry = {operation.serial, added};
        KCPDebug(kSaveTag, "m_new_editno =%d", entry.entryNo);
        if (operation.newFids.append({entry.entryNo}) < 0) return false;
        KCPDebug(kSaveTag, "OPERNEWFIDLISTNewFID ok");
        return true;
    }
    // The serials differ once the operation has stopped, and also while a nested operation is
    // open, since innermost() is then another one.
    if (entry.operation != operation.serial) return false;
    if (!geometryChanged && !valuesChanged) return true;
    if (!operation.edits.load(entry.entryNo)) return false;
    if (geometryChanged) operation.edits.set(kOpGeoNo, appendEditGeometry(m_geometries, geometry));
    if (valuesChanged) operation.edits.set(kOpRecNo, appendEditRow(m_rows, m_fieldTypes, values));
    return operation.edits.writeBack();
}

bool KShapeEditSession::saveExisting(int fid, const KGeometry* geometry, bool geometryChanged,
                                     std::span<const KRef<KData>> values, bool valuesChanged) {
    if (m_open.empty()) return false;
    if (!geometryChanged && !valuesChanged) return true;
    OpenOperation& operation = innermost();
    const int entryNo = findOld(fid);
    if (entryNo == 0) {
        // 0 marks the half that did not change; commitOld() fills it from the FID's current edit.
        const int geoNo = geometryChanged ? appendEditGeometry(m_geometries, geometry) : 0;
        const int recNo = valuesChanged ? appendEditRow(m_rows, m_fieldTypes, values) : 0;
        return addOldEdit(kEditModify, fid, geoNo, recNo) > 0;
    }
    if (!operation.edits.load(entryNo)) return false;
    // A feature already deleted in this operation stays deleted: the change is dropped and the
    // call still succeeds.
    if (operation.edits.get(kOpEditType) != kEditModify) return true;
    if (geometryChanged) operation.edits.set(kOpGeoNo, appendEditGeometry(m_geometries, geometry));
    if (valuesChanged) operation.edits.set(kOpRecNo, appendEditRow(m_rows, m_fieldTypes, values));
    return operation.edits.writeBack();
}

bool KShapeEditSession::deleteNew(const NewEntry& entry) {
    if (m_open.empty() || entry.operation != innermost().serial) return false;
    OpenOperation& operation = innermost();
    if (!operation.edits.load(entry.entryNo)) return false;
    // The entry is marked rather than removed, so the entry numbers held by other features stay
    // right; commitNew() passes over it.
    operation.edits.set(kOpEditType, kEditDelete);
    return operation.edits.writeBack();
}

bool KShapeEditSession::deleteExisting(int fid) {
    if (m_open.empty()) return false;
    OpenOperation& operation = innermost();
    const int entryNo = findOld(fid);
    if (entryNo == 0) return addOldEdit(kEditDelete, fid, 0, 0) > 0;
    KCPDebug(kDeleteTag, "editno =%d", entryNo);
    if (!operation.edits.load(entryNo)) return false;
    if (operation.edits.get(kOpEditType) == kEditDelete) return true;
    // An earlier modification in this operation becomes the deletion, so the FID is committed
    // once.
    operation.edits.set(kOpEditType, kEditDelete);
    return operation.edits.writeBack();
}

int KShapeEditSession::addOldEdit(int type, int fid, int geoNo, int recNo) {
    OpenOperation& operation = innermost();
    const int entryNo = operation.edits.append({type, fid, geoNo, recNo});
    if (entryNo < 1 || operation.oldFids.append({fid, entryNo}) < 0) return 0;
    return entryNo;
}

// Searches the innermost operation alone. A FID also changed in an enclosing open operation gets
// an entry in each, and so two chained edits when both have stopped.
int KShapeEditSession::findOld(int fid) {
    KEditList& oldFids = innermost().oldFids;
    for (int i = 0; i < oldFids.count(); ++i) {
        if (oldFids.load(i) && oldFids.get(kOldFid) == fid) return oldFids.get(kOldEntryNo);
    }
    return 0;
}

std::optional<KShapeEditSession::FidState> KShapeEditSession::getFidState(int fid) {
    if (!m_fids.load(fid)) return std::nullopt;
    FidState state;
    state.editNo = m_fids.get(kEditNo);
    state.deleted = m_fids.get(kDelFlag) != 0;
    // Without an edit geoNo and recNo stay 0, which refers to the files. An undone insertion also
    // has no edit but no record there either, so callers must look at deleted first.
    if (state.editNo != 0 && m_edits.load(state.editNo)) {
        state.geoNo = m_edits.get(kGeoNo);
        state.recNo = m_edits.get(kRecNo);
    }
    return state;
}

std::unique_ptr<KGeometry> KShapeEditSession::readGeometry(int geoNo) {
    return readEditGeometry(m_geometries, geoNo);
}

std::optional<std::vector<KRef<KData>>> KShapeEditSession::readRow(int recNo) {
    return readEditRow(m_rows, m_fieldTypes, recNo);
}

KData* KShapeEditSession::readValue(int recNo, int field) {
    return readEditValue(m_rows, m_fieldTypes, recNo, field);
}

void KShapeEditSession::clearChangeFlags() {
    m_hasNew = m_hasDelete = m_hasModify = m_hasGeoModify = false;
}

void KShapeEditSession::dump() {
    if (!KCPDebugWanted(kDumpTag)) return;
    KCPDebug(kDumpTag, "====%s=%d====", "m_FIDlist", m_fids.count());
    for (int fid = 0; fid < m_fids.count(); ++fid) {
        if (!m_fids.load(fid)) continue;
        KCPDebug(kDumpTag, "fid=%d, editno=%d, delflag=%d", fid, m_fids.get(kEditNo),
                 m_fids.get(kDelFlag));
    }
    KCPDebug(kDumpTag, "====%s=%d====", "m_operlist", m_operations.count());
    for (int operNo = 1; operNo <= m_operations.count(); ++operNo) {
        if (!m_operations.load(operNo)) continue;
        KCPDebug(kDumpTag, "operno=%d, oper_first_editno=%d, oper_edit_count=%d", operNo,
                 m_operations.get(kFirstEditNo), m_operations.get(kEditCount));
    }
    KCPDebug(kDumpTag, "====%s=%d====", "m_editlist", m_edits.count());
    for (int editNo = 1; editNo <= m_edits.count(); ++editNo) {
        if (!m_edits.load(editNo)) continue;
        KCPDebug(kDumpTag,
                 "editno=%d, operno=%d, edit_type=%d, FID=%d, geono=%d, recno=%d, preno=%d, "
                 "nextno=%d",
                 editNo, m_edits.get(kOperNo), m_edits.get(kEditType), m_edits.get(kFid),
                 m_edits.get(kGeoNo), m_edits.get(kRecNo), m_edits.get(kPreNo),
                 m_edits.get(kNextNo));
    }
    KCPDebug(kDumpTag, "====%s=%d====", "m_geolist", m_geometries.count());
    KCPDebug(kDumpTag, "====%s=%d====", "m_reclist", m_rows.count());
    KCPDebug(kDumpTag, "====%s=%d====", "m_oper_count", getOperationCount());
    for (int i = 0; i < getOperationCount(); ++i) dumpOperation(i);
}

void KShapeEditSession::dumpOperation(int index) {
    OpenOperation& operation = *m_open[index];
    KCPDebug(kDumpTag, "%s=%d", "cur_operno", index);
    KCPDebug(kDumpTag, "----%s=%d----", "m_opereditlist", operation.edits.count());
    for (int entryNo = 1; entryNo <= operation.edits.count(); ++entryNo) {
        if (!operation.edits.load(entryNo)) continue;
        // For an inserted feature cur_edit_FID is its position in the new-feature list, not its
        // FID.
        KCPDebug(kDumpTag,
                 "cur_editno=%d, cur_edit_type=%d, cur_edit_FID=%d, cur_edit_geono=%d, "
                 "cur_edit_recno=%d",
                 entryNo, operation.edits.get(kOpEditType), operation.edits.get(kOpFid),
                 operation.edits.get(kOpGeoNo), operation.edits.get(kOpRecNo));
    }
    KCPDebug(kDumpTag, "----%s=%d----", "m_opernewFIDlist", operation.newFids.count());
    for (int i = 0; i < operation.newFids.count(); ++i) {
        if (operation.newFids.load(i)) {
            KCPDebug(kDumpTag, "FID=%d, editno=%d", i, operation.newFids.get(kNewEntryNo));
        }
    }
    KCPDebug(kDumpTag, "----%s=%d----", "m_operoldFIDlist", operation.oldFids.count());
    for (int i = 0; i < operation.oldFids.count(); ++i) {
        if (operation.oldFids.load(i)) {
            KCPDebug(kDumpTag, "FID=%d, editno=%d", operation.oldFids.get(kOldFid),
                     operation.oldFids.get(kOldEntryNo));
        }
    }
}
