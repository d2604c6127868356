/*
 * Decides whether an attribute index file may answer queries for its table, and falls back to a
 * table scan when it may not. Opening the file sets a state from its structure and from the table
 * description it records; listing by field, searching and building all branch on that state. A
 * search can still lower the state when it meets a problem, and a successful build makes it usable
 * again. The recorded and current table descriptions are kept so that a later warning can say what
 * differs.
 */
#include "data/index/data_set_index.h"

#include "data/index/btree_list_file.h"
#include "data/index/btree_search.h"
#include "data/index/kai_io_p.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_error.h"

namespace {

std::string joinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// A file this engine wrote ends where its header says the next record goes.
bool headerMatchesLength(FILE* file) {
    // A file cut short, or one that grew without its header being updated, fails this comparison.
    return kai_io::readInt(file, kai_format::kHeaderEndOffset, -1) == KCPFileLength(file);
}

}  // namespace

void KDataSetIndex::open(const std::string& base, const DBFInfo* table) {
    m_file = openDataSetIndexFile(base, m_path);
    // The warning is given once per opened file, so opening another one allows it again.
    m_warned = false;
    m_state = checkOpenFile(table);
}

// The checks run from the cheapest structural one to the comparison of tables, and the first that
// fails names the state. The table entry is looked for before it is read, so that a file without
// one is Unrecorded while one whose entry cannot be read is Damaged.
KIndexFileState KDataSetIndex::checkOpenFile(const DBFInfo* table) {
    m_recorded.reset();
    m_current = KDescribeTable(table);
    if (!m_file) return KIndexFileState::Missing;
    if (!headerMatchesLength(m_file.get())) return KIndexFileState::Damaged;
    if (!KBTreeListFile(m_file.get()).findTableEntry()) return KIndexFileState::Unrecorded;
    m_recorded = KReadIndexedTable(m_file.get());
    if (!m_recorded) return KIndexFileState::Damaged;
    // A table that could not be described leaves m_current empty, and the file then counts as
    // stale, since nothing confirms the match.
    return m_current && *m_recorded == *m_current ? KIndexFileState::Usable
                                                  : KIndexFileState::Stale;
}

std::string KDataSetIndex::describeProblem() const {
    switch (m_state) {
        case KIndexFileState::Stale: {
            std::string change = "modified since";
            // Two descriptions can differ while their summaries read the same; the general wording
            // above then stands, as quoting both would show no difference.
            if (m_recorded && m_current &&
                KIndexedTableSummary(*m_recorded) != KIndexedTableSummary(*m_current)) {
                change = "built from " + KIndexedTableSummary(*m_recorded) + ", the table has " +
                         KIndexedTableSummary(*m_current) + " now";
            }
            return "its table has changed since the indexes were built (" + change + ")";
        }
        case KIndexFileState::Unrecorded:
            return "it does not record which table its indexes were built from (an older index "
                   "file)";
        case KIndexFileState::Damaged:
            return "it is damaged";
        case KIndexFileState::Disagrees:
            return "a record it lists does not hold the indexed value in the table";
        default:
            return std::string();
    }
}

std::vector<std::string> KDataSetIndex::listIndexes() const {
    return listAttributeIndexes(m_file.get());
}

KIndexFileState KDataSetIndex::checkEveryIndex(int recordCount) {
    if (m_state != KIndexFileState::Usable) return m_state;
    for (std::int32_t entry : KBTreeListFile(m_file.get()).getIndexOffsets()) {
        if (!KBTreeCheck(m_file.get(), entry, recordCount)) {
            // Changing the state here also stops hasIndex and search from using the file; one
            // failed index condemns all of them.
            m_state = KIndexFileState::Damaged;
            break;
        }
    }
    return m_state;
}

int KDataSetIndex::hasIndex(const char* fieldName) const {
    return m_state == KIndexFileState::Usable ? hasAttributeIndex(m_file.get(), fieldName) : 0;
}

int KDataSetIndex::createIndex(const char* fieldName, const DBFInfo* table,
                               const KIndexValueReader& readValue, const KIndexProgress& progress) {
    // Described before the build, and the same description goes to the builder and into both
    // members below, so the file and the state kept here agree on which table was indexed.
    const std::optional<KIndexedTable> current = KDescribeTable(table);
    if (!current || !table) return 0;
    const bool startsAnew = m_state != KIndexFileState::Usable;
    std::vector<std::string> dropped;
    if (startsAnew) {
        for (const std::string& name : listIndexes()) {
            // The index being built is not lost, so it is left out of the warning.
            if (name != fieldName) dropped.push_back(name);
        }
    }
    // A file that is not believed is not copied: the new one starts empty.
    KIndexFile kept;
    // The old file is held aside rather than closed, so that a failed build can put it back and
    // leave this object's state matching its file.
    if (startsAnew) kept = std::move(m_file);
    const int built = buildAttributeIndex(m_file, m_path, fieldName, table->record_count, readValue,
                                          progress, current);
    if (!built) {
        if (startsAnew) m_file = std::move(kept);
        return 0;
    }
    if (startsAnew && !dropped.empty()) {
        KCPError(KCE_Warning, KCPE_AppDefined,
                 "%s: made anew, as %s; the indexes it held (%s) are dropped", m_path.c_str(),
                 describeProblem().c_str(), joinNames(dropped).c_str());
    }
    // The state changes only after the warning, because describeProblem words its reason from the
    // old state and the old recorded table.
    m_state = KIndexFileState::Usable;
    m_recorded = current;
    m_current = current;
    m_warned = false;
    return 1;
}

void KDataSetIndex::drop() {
    dropAttributeIndexes(m_file, m_path);
    // With this state later searches fall back without a warning, and the next createIndex starts
    // a new file.
    m_state = KIndexFileState::Missing;
}

bool KDataSetIndex::search(const KFeatureDataSet& dataSet, const KAttributeFilter& filter,
                           int recordCount, const KIndexRowReader& readRow,
                           std::vector<int>& records) {
    // Having no index file is an ordinary case, so the caller scans without being warned.
    if (m_state == KIndexFileState::Missing) return false;
    if (m_state != KIndexFileState::Usable) {
        warnOnce();
        return false;
    }
    KIndexSearchProblem problem = KIndexSearchProblem::None;
    if (KSearchAttributeIndex(m_file.get(), dataSet, filter, recordCount, readRow, records,
                              &problem))
        return true;
    // No problem reported means only that this filter could not be answered from the file; the
    // state stays usable for the next one.
    if (problem != KIndexSearchProblem::None) {
        // The new state lasts: later searches stop at the test above without touching the file,
        // until it is opened again or an index is built.
        m_state = problem == KIndexSearchProblem::Damaged ? KIndexFileState::Damaged
                                                          : KIndexFileState::Disagrees;
        warnOnce();
    }
    return false;
}

void KDataSetIndex::warnOnce() {
    if (m_warned) return;
    m_warned = true;
    KCPError(KCE_Warning, KCPE_AppDefined,
             "%s: the attribute indexes are not used, as %s; queries read the table instead",
             m_path.c_str(), describeProblem().c_str());
}
