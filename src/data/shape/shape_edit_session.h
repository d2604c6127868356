#pragma once
// KShapeEditSession: the edit state of one shape data set in edit mode.
//
// Nothing is written to the data files until the save: every change is
// recorded in lists kept in anonymous temporary files. The FID list has one
// entry per feature ID (the records of the files first, then the inserted
// features): the number of its current edit and whether it is deleted. The
// edit list holds every committed change, chained per FID (previous and
// next edit) so that operations can be undone and redone; the operation
// list says which run of edits each operation made. Geometries and rows
// written by edits go to two record stores.
//
// Changes made inside an open operation go to that operation's own lists
// and join the edit list only when it stops. Operations nest; each one that
// stops becomes a numbered operation of its own.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/shape/shape_edit_list.h"
#include "data/shape/shape_edit_store.h"
#include "kcp/kref.h"

class KData;
class KGeometry;

class KShapeEditSession {
public:
    // The committed state of one FID.
    struct FidState {
        int editNo = 0;  // its current edit, 0 for none (the record as in the files)
        bool deleted = false;
        int geoNo = 0;  // 0: the geometry of the shape record
        int recNo = 0;  // 0: the row of the table
    };

    // The lists with their temporary files, empty; the row store keeps
    // values of the given field type codes.
    KShapeEditSession(int recordCount, std::vector<int> fieldTypes);
    ~KShapeEditSession();

    bool isOpen() const;
    // Empties every list and starts one FID entry (0, 0) per record.
    void restart(int recordCount);

    // ---- Operations ----
    int getOperationCount() const { return static_cast<int>(m_open.size()); }
    void startOperation();
    // Commits the innermost open operation as operation currentOperation + 1;
    // operations after currentOperation are forgotten.
    void stopOperation(int currentOperation);
    // Non-zero when the operation exists.
    int undo(int operation);
    int redo(int operation);

    // ---- Changes inside the innermost open operation; false when none is open ----
    // A new feature: where its insertion is recorded, set by its first
    // save. Once that operation has stopped, the feature's later saves and
    // deletion record nothing: the inserted feature is then read back by
    // its FID.
    struct NewEntry {
        int operation = 0;  // the serial of the operation, 0 before the first save
        int entryNo = 0;    // the entry in the operation's edit list
    };
    bool saveNew(NewEntry& entry, const KGeometry* geometry, bool geometryChanged,
                 std::span<const KRef<KData>> values, bool valuesChanged);
    // An existing feature (a FID).
    bool saveExisting(int fid, const KGeometry* geometry, bool geometryChanged,
                      std::span<const KRef<KData>> values, bool valuesChanged);
    bool deleteNew(const NewEntry& entry);
    bool deleteExisting(int fid);

    // ---- Committed state ----
    int getFidCount() const { return m_fids.count(); }
    // None when there is no such FID.
    std::optional<FidState> getFidState(int fid);
    std::unique_ptr<KGeometry> readGeometry(int geoNo);
    std::optional<std::vector<KRef<KData>>> readRow(int recNo);
    KData* readValue(int recNo, int field);

    // Any committed operation inserted, deleted, modified features, or
    // modified a geometry. Cleared by the save.
    bool hasNew() const { return m_hasNew; }
    bool hasDelete() const { return m_hasDelete; }
    bool hasModify() const { return m_hasModify; }
    bool hasGeometryModify() const { return m_hasGeoModify; }
    bool hasEdits() const { return m_hasNew || m_hasDelete || m_hasModify; }
    void clearChangeFlags();

    // The whole state to the "debugEdit" trace.
    void dump();

private:
    struct OpenOperation;

    OpenOperation& innermost() { return *m_open.back(); }
    int forEachEdit(int operation, const std::function<void(int editNo, int fid, int type)>& visit);
    // Appends an entry to the innermost operation's edit list and records
    // the existing FID it changes.
    int addOldEdit(int type, int fid, int geoNo, int recNo);
    // The number of the FID's entry in the innermost operation, 0 if none.
    int findOld(int fid);
    int commitNew(int currentOperation, int entryNo);
    int commitOld(int currentOperation, int fid, int entryNo);
    void markFid(int fid, int editNo, int delFlag);
    void dumpOperation(int index);

    std::vector<int> m_fieldTypes;
    KEditList m_fids;
    KEditList m_operations;
    KEditList m_edits;
    KEditRecordStore m_geometries;
    KEditRecordStore m_rows;
    std::vector<std::unique_ptr<OpenOperation>> m_open;
    // Tells the operations apart for the new features recorded in them.
    int m_lastSerial = 0;
    bool m_hasNew = false;
    bool m_hasDelete = false;
    bool m_hasModify = false;
    bool m_hasGeoModify = false;
};
