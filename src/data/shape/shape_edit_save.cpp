#include "data/shape/shape_edit_save.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/shape/shape_data_set.h"
#include "data/shape/shape_edit_files.h"
#include "data/shape/shape_edit_session.h"
#include "data/shape/shape_record_writer.h"
#include "data/shapefile/shapefile_write.h"
#include "geometry/geometry.h"
#include "geometry/shape_record_conversion.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"

namespace {

const char* const kTag = "saveEditSingle";
constexpr int kShapeHeaderSize = 100;
constexpr int kIndexEntrySize = 8;

// The bounds of the kept records: the first record seen sets them, later
// ones widen them. Before any, minima 0 and maxima -1.
struct BoundsAccumulator {
    double low[4] = {0, 0, 0, 0};
    double high[4] = {-1, -1, -1, -1};
    bool seen = false;

    void widen(const SHPObject& record) {
        const double recordLow[4] = {record.xmin, record.ymin, record.zmin, record.mmin};
        const double recordHigh[4] = {record.xmax, record.ymax, record.zmax, record.mmax};
        for (int axis = 0; axis < 4; ++axis) {
            low[axis] = seen ? std::min(low[axis], recordLow[axis]) : recordLow[axis];
            high[axis] = seen ? std::max(high[axis], recordHigh[axis]) : recordHigh[axis];
        }
        seen = true;
    }
};

// Sets the file's length through the system, after the C library has
// written what it holds. 0, or -1 on failure.
int cutFile(FILE* file, std::int64_t length) {
    if (std::fflush(file) != 0 || shapefile_io::writeRefused()) return -1;
    return ::ftruncate(fileno(file), static_cast<off_t>(length)) == 0 ? 0 : -1;
}

// One pass over the FIDs, writing the kept features as records 0, 1, ...
// of the (copied) files.
class Compaction {
public:
    Compaction(SHPInfo& shp, DBFInfo& dbf, KShapeEditSession& session, const KShapeTextCodec& codec)
        : m_shp(shp), m_dbf(dbf), m_session(session), m_codec(codec) {}

    // False at the first write that fails.
    bool run();

private:
    bool keepEdited(int fid, const KShapeEditSession::FidState& state);
    bool keepUntouched(int fid);
    bool writeRow(int recNo);
    bool writeGeometry(int geoNo);
    bool moveIndexEntry(int fid);
    bool copyTableRecord(int from, int to);
    void widenByRecord(int index);
    bool cutFiles();
    bool writeTableEnd();

    SHPInfo& m_shp;
    DBFInfo& m_dbf;
    KShapeEditSession& m_session;
    const KShapeTextCodec& m_codec;
    BoundsAccumulator m_bounds;
    std::vector<unsigned char> m_dbfRow;
    int m_newFid = 0;
};

bool Compaction::run() {
    KCPDebug(kTag, "m_hdbf->header_length=%d, m_hdbf->record_length=%d", m_dbf.header_length,
             m_dbf.record_length);
    m_dbfRow.assign(m_dbf.record_length, 0);
    KCPDebug(kTag, "m_FIDlist->FID_count=%d", m_session.getFidCount());
    for (int fid = 0; fid < m_session.getFidCount(); ++fid) {
        KCPDebug(kTag, "FIDLISTMoveTo %d", fid);
        const std::optional<KShapeEditSession::FidState> state = m_session.getFidState(fid);
        if (!state) return false;
        KCPDebug(kTag, "m_FIDlist->cur_editno=%d", state->editNo);
        KCPDebug(kTag, "m_FIDlist->cur_delflag=%d", state->deleted ? 1 : 0);
        // Deleted features and undone insertions drop out.
        if (state->deleted) continue;
        const bool kept = state->editNo != 0 ? keepEdited(fid, *state) : keepUntouched(fid);
        if (!kept) return false;
    }
    KCPDebug(kTag, "KCPFree(dbfrow) begin");
    m_dbfRow = {};
    KCPDebug(kTag, "KCPFree(dbfrow) ok");
    KCPDebug(kTag, "newFID=%d", m_newFid);
    DBFFlush(&m_dbf);
    if (!cutFiles()) return false;
    m_dbf.record_count = m_newFid;
    m_dbf.updated = 1;
    DBFFlush(&m_dbf);
    SHPWriteHeader(&m_shp);
    return !m_shp.write_failed && !m_dbf.write_failed;
}

bool Compaction::keepEdited(int fid, const KShapeEditSession::FidState& state) {
    KCPDebug(kTag, "m_editlist->cur_edit_recno=%d", state.recNo);
    if (state.recNo != 0) {
        if (!writeRow(state.recNo)) return false;
    } else if (fid != m_newFid && !copyTableRecord(fid, m_newFid)) {
        return false;
    }
    KCPDebug(kTag, "m_editlist->cur_edit_geono=%d", state.geoNo);
    if (state.geoNo != 0) {
        if (!writeGeometry(state.geoNo)) return false;
    } else {
        if (fid != m_newFid && !moveIndexEntry(fid)) return false;
        widenByRecord(m_newFid);
    }
    ++m_newFid;
    return true;
}

// A record of the files that no edit touched keeps its bytes; only its
// position moves down over the records dropped before it.
bool Compaction::keepUntouched(int fid) {
    KCPDebug(kTag, "newFID=%d,FID=%d", m_newFid, fid);
    if (fid != m_newFid) {
        if (!copyTableRecord(fid, m_newFid)) return false;
        int offset = 0;
        int size = 0;
        if (SHPReadIndexEntry(&m_shp, fid, &offset, &size) != 0 ||
            SHPWriteIndexEntry(&m_shp, m_newFid, offset, size) != 0)
            return false;
        // A length word of 0: nothing is ever written in place there again.
        if (SHPWriteIndexSize(&m_shp, fid, kIndexEntrySize) != 0) return false;
    }
    KCPDebug(kTag, "SHPReadObject begin");
    SHPObjectPtr record(SHPReadObject(&m_shp, m_newFid));
    KCPDebug(kTag, "SHPReadObject obj=%d ok", record ? record->shape_id : -1);
    if (record) m_bounds.widen(*record);
    KCPDebug(kTag, "SHPDestroyObject begin");
    record.reset();
    KCPDebug(kTag, "SHPDestroyObject ok");
    ++m_newFid;
    return true;
}

// A row that cannot be read is written as empty values, as a blank row.
bool Compaction::writeRow(int recNo) {
    const std::optional<std::vector<KRef<KData>>> row = m_session.readRow(recNo);
    const std::vector<KRef<KData>> empty;
    writeShapeRow(&m_dbf, m_codec, m_newFid, row ? *row : empty);
    KCPDebug(kTag, "DBFFlush begin");
    DBFFlush(&m_dbf);
    KCPDebug(kTag, "DBFFlush ok");
    return !m_dbf.write_failed && m_newFid < m_dbf.record_count;
}

bool Compaction::writeGeometry(int geoNo) {
    std::unique_ptr<KGeometry> geometry = m_session.readGeometry(geoNo);
    KCPDebug(kTag, "geo=%d", geometry ? geometry->m_type : 0);
    SHPObjectPtr record = geometryToShapeObject(geometry.get(), m_shp.shape_type);
    // A geometry the file's type cannot hold is written as a null record,
    // so that the records stay in step with the table.
    if (!record) record = geometryToShapeObject(nullptr, m_shp.shape_type);
    if (!record) return false;
    KCPDebug(kTag, "obj=%d", record->shape_type);
    if (record->vertex_count > 0) m_bounds.widen(*record);
    KCPDebug(kTag, "SHPWriteObject begin");
    const int written = SHPWriteObject(record.get(), &m_shp, m_newFid);
    KCPDebug(kTag, " m_hshp->file_size=%d", m_shp.file_size);
    if (written != m_newFid) return false;
    KCPDebug(kTag, "SHPWriteObject ok");
    KCPDebug(kTag, "delete geo begin");
    geometry.reset();
    KCPDebug(kTag, "delete geo ok");
    KCPDebug(kTag, "SHPDestroyObject begin");
    record.reset();
    KCPDebug(kTag, "SHPDestroyObject ok");
    return true;
}

// The record of fid, unchanged, becomes record newFID; the old entry is
// zeroed so that nothing is written over those bytes in place.
bool Compaction::moveIndexEntry(int fid) {
    int offset = 0;
    int size = 0;
    if (SHPReadIndexEntry(&m_shp, fid, &offset, &size) != 0 ||
        SHPWriteIndexEntry(&m_shp, m_newFid, offset, size) != 0 ||
        SHPWriteIndexEntry(&m_shp, fid, 0, kIndexEntrySize) != 0)
        return false;
    return std::fflush(m_shp.fp_shp) == 0 && std::fflush(m_shp.fp_shx) == 0;
}

// The raw bytes of a table record, copied through the record buffer.
bool Compaction::copyTableRecord(int from, int to) {
    if (!DBFLoadRecord(&m_dbf, from)) return false;
    std::copy(m_dbf.current_buf.begin(), m_dbf.current_buf.end(), m_dbfRow.begin());
    if (!DBFLoadRecord(&m_dbf, to)) return false;
    std::copy(m_dbfRow.begin(), m_dbfRow.end(), m_dbf.current_buf.begin());
    m_dbf.current_modified = 1;
    return DBFFlushRecord(&m_dbf) == 1;
}

void Compaction::widenByRecord(int index) {
    SHPObjectPtr record(SHPReadObject(&m_shp, index));
    if (record) m_bounds.widen(*record);
}

// The headers describe the kept records only, and the files end where
// they do: the .shx after its last entry, the .shp after the last record
// still used, the table after its last record and one end byte.
bool Compaction::cutFiles() {
    m_shp.record_count = m_newFid;
    std::copy(m_bounds.low, m_bounds.low + 4, m_shp.bounds_min);
    std::copy(m_bounds.high, m_bounds.high + 4, m_shp.bounds_max);
    std::int64_t end = kShapeHeaderSize;
    for (int i = 0; i < m_newFid; ++i) {
        int offset = 0;
        int size = 0;
        if (SHPReadIndexEntry(&m_shp, i, &offset, &size) != 0) return false;
        end = std::max<std::int64_t>(end, std::int64_t(offset) + size);
    }
    m_shp.file_size = static_cast<int>(end);
    const std::int64_t indexSize = kShapeHeaderSize + std::int64_t(kIndexEntrySize) * m_newFid;
    const int indexCut = cutFile(m_shp.fp_shx, indexSize);
    KCPDebug(kTag, "newsize=%d, tr_result=%d", static_cast<int>(indexSize), indexCut);
    const int shapeCut = cutFile(m_shp.fp_shp, m_shp.file_size);
    KCPDebug(kTag, " m_hshp->file_size=%d, tr_result=%d", m_shp.file_size, shapeCut);
    if (indexCut != 0 || shapeCut != 0) return false;
    m_shp.shx_length = indexSize;
    m_shp.shp_length = end;
    return writeTableEnd();
}

bool Compaction::writeTableEnd() {
    const std::int64_t end = m_dbf.header_length + std::int64_t(m_newFid) * m_dbf.record_length;
    const unsigned char zero = 0;
    m_dbf.current_record = -1;
    if (std::fflush(m_dbf.file) != 0 ||
        std::fseek(m_dbf.file, static_cast<long>(end), SEEK_SET) != 0 ||
        !shapefile_io::writeBytes(m_dbf.file, &zero, 1) || cutFile(m_dbf.file, end + 1) != 0)
        return false;
    m_dbf.file_length = end + 1;
    return true;
}

// Writes what the handles still hold and closes the files; false when any
// write to them failed.
bool closeCopies(SHPInfoPtr shp, DBFInfoPtr dbf) {
    DBFFlush(dbf.get());
    bool ok = !shp->write_failed && !dbf->write_failed;
    for (FILE** file : {&shp->fp_shp, &shp->fp_shx, &dbf->file}) {
        ok = std::fflush(*file) == 0 && !std::ferror(*file) && ok;
        ok = std::fclose(*file) == 0 && ok;
        *file = nullptr;
    }
    return ok;
}

bool compactCopies(KShapeDataSet& dataSet, KShapeEditSession& session, KEditFileSet& files) {
    if (!files.makeCopies()) return false;
    SHPInfoPtr shp(SHPOpen(files.getCopyBase() + ".shp"));
    DBFInfoPtr dbf(DBFOpen(files.getCopyBase() + ".dbf", "dbf"));
    if (!shp || !dbf) return false;
    const bool compacted = Compaction(*shp, *dbf, session, dataSet.getTextCodec()).run();
    return closeCopies(std::move(shp), std::move(dbf)) && compacted;
}

// One set's part of a save: its compacted copies and, once they are
// complete, the handles that read them.
struct StagedSet {
    KShapeDataSet* dataSet = nullptr;
    KShapeEditSession* session = nullptr;
    std::unique_ptr<KEditFileSet> files;
    SHPInfoPtr shp;
    DBFInfoPtr dbf;
};

// Compacts the set's copies and opens them for reading; false when the set
// cannot be saved.
bool stage(StagedSet& staged) {
    KShapeDataSet& dataSet = *staged.dataSet;
    staged.files = std::make_unique<KEditFileSet>(dataSet.getBasePath());
    if (!compactCopies(dataSet, *staged.session, *staged.files)) return false;
    staged.shp.reset(SHPOpen(staged.files->getCopyBase() + ".shp", ShapefileAccess::ReadOnly));
    staged.dbf.reset(
        DBFOpen(staged.files->getCopyBase() + ".dbf", "dbf", ShapefileAccess::ReadOnly));
    return staged.shp && staged.dbf;
}

}  // namespace

bool saveShapeEdits(const std::vector<KShapeDataSet*>& dataSets) {
    std::vector<StagedSet> staged;
    for (KShapeDataSet* dataSet : dataSets) {
        KShapeEditSession* session = dataSet->getEditSession();
        if (!session) continue;
        KCPDebug(kTag, "begin %s", dataSet->getName());
        if (!session->hasEdits()) {
            KCPDebug(kTag, "no edit");
            continue;
        }
        staged.push_back({dataSet, session, nullptr, nullptr, nullptr});
        if (!stage(staged.back())) {
            KCPError(KCE_Failure, KCPE_AppDefined,
                     "The edits of %s were not saved; no file of its source was changed",
                     dataSet->getName());
            return false;
        }
    }
    std::vector<KEditFileSet*> files;
    for (StagedSet& set : staged) files.push_back(set.files.get());
    if (!KEditFileSet::replaceAll(files)) {
        KCPError(KCE_Failure, KCPE_AppDefined,
                 "The edits were not saved; no file of the source was changed");
        return false;
    }
    for (StagedSet& set : staged) {
        // The index no longer matches the records.
        set.dataSet->dropIndexes();
        set.dataSet->dropSpatialIndex(true);
        set.session->clearChangeFlags();
        set.dataSet->adoptSavedFiles(std::move(set.shp), std::move(set.dbf));
    }
    return true;
}
