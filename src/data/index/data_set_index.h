#pragma once
// KDataSetIndex: the attribute index file (.kai) of a data set that keeps
// one beside its table (the shape and KSP data sets), and whether it may be
// believed.
//
// The file records the table its indexes were built from (indexed_table.h).
// A file that records another table (the data was replaced or edited since),
// that records none (written before the record existed), or whose structure
// is damaged is not used: queries read the table instead, and the first
// query that would have used the file says why, once, as a warning through
// the error channel. Building an index into such a file starts the file
// anew; the indexes it held are dropped, with a warning naming them.

#include <optional>
#include <string>
#include <vector>

#include "data/index/attribute_index.h"
#include "data/index/index_query_support.h"
#include "data/index/indexed_table.h"

class KAttributeFilter;
class KFeatureDataSet;

enum class KIndexFileState {
    // No index file beside the data.
    Missing,
    Usable,
    // Built from another version of the table.
    Stale,
    // Written before index files recorded their table.
    Unrecorded,
    Damaged,
    // A row it answered does not hold what it says: built from another
    // table that kept the recorded length, count and time.
    Disagrees,
};

class KDataSetIndex {
public:
    // Opens base.kai, else base.KAI, and compares the table it records with
    // the set's table as it is now.
    void open(const std::string& base, const DBFInfo* table);

    KIndexFileState getState() const { return m_state; }
    // The file that is open, or where a new one would be made.
    const std::string& getPath() const { return m_path; }
    // What is wrong with the file, in a few words; empty when nothing is.
    std::string describeProblem() const;
    // The field names the file lists, whether or not the file is usable.
    std::vector<std::string> listIndexes() const;
    // Walks every index of a usable file to the last record number; the
    // file is damaged when one walk fails. Answers the state.
    KIndexFileState checkEveryIndex(int recordCount);

    // 1 when the file is usable and lists an index under exactly this name.
    int hasIndex(const char* fieldName) const;
    // Adds an index of the field to the file, or to a new file when there is
    // none or it is not usable. 1 or 0, as buildAttributeIndex.
    int createIndex(const char* fieldName, const DBFInfo* table, const KIndexValueReader& readValue,
                    const KIndexProgress& progress);
    // Closes the file and deletes it.
    void drop();
    // The records the filter finds through a usable file, as
    // KSearchAttributeIndex; false when the set must scan its table
    // (no usable file, a filter that cannot use it, or damage met now).
    bool search(const KFeatureDataSet& dataSet, const KAttributeFilter& filter, int recordCount,
                const KIndexRowReader& readRow, std::vector<int>& records);

private:
    KIndexFileState checkOpenFile(const DBFInfo* table);
    void warnOnce();

    KIndexFile m_file;
    std::string m_path;
    KIndexFileState m_state = KIndexFileState::Missing;
    std::optional<KIndexedTable> m_recorded;
    std::optional<KIndexedTable> m_current;
    bool m_warned = false;
};
