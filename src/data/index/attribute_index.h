#pragma once
// The attribute index operations of the data sets that keep an index file
// (.kai) next to their data: building an index of a field, asking whether
// a field has one, listing them, and dropping the file.
//
// An index is built from the values of the field record by record, taken
// through a reader so that any table can feed it (tableValueReader reads a
// dBASE table). A build never changes the open file in place: the file (or
// a new one) is copied to a temporary name in the same folder, the index is
// added there, and the copy is renamed over the index path and reopened, so
// a failed build leaves the old file whole.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/index/indexed_table.h"
#include "data/index_progress.h"
#include "data/shapefile/dbf_file.h"

class KData;

struct KIndexFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
// An open index file, read and written in place.
using KIndexFile = std::unique_ptr<FILE, KIndexFileCloser>;

// The value of the indexed field in a record, owned by the caller; null
// when the record has none (it is then not indexed).
using KIndexValueReader = std::function<KData*(int record)>;

// The field's values as DBFReadValue reads them.
KIndexValueReader tableValueReader(DBFInfo* table, int field);

// Opens the index file at the path for reading and writing; empty when
// there is none.
KIndexFile openAttributeIndexFile(const std::string& path);

// The index file kept beside a data set whose files are base plus their
// extensions: base.kai, else base.KAI. indexPath is set to the file that
// opened, or when none did, to the last path tried: where a new index file
// of the set goes.
KIndexFile openDataSetIndexFile(const std::string& base, std::string& indexPath);

// 1 when the open file lists an index under exactly this field name.
int hasAttributeIndex(FILE* indexFile, const char* fieldName);

// The field names of the indexes in the file, in the order they were built.
std::vector<std::string> listAttributeIndexes(FILE* indexFile);

// Adds an index of the field, named exactly as given, holding the values of
// records 0 to recordCount - 1 (the path is used for a new file when none
// is open). 1 on success, with indexFile open on the new file; 0 when the
// field already has an index (nothing touched), the open file is damaged,
// or the file cannot be written (an error is reported and the old file
// stays as it was). The progress function, when given, hears of every
// record read; when it answers false the build stops and leaves the old
// file as it was, without an error. A new file (none open) records the
// table when one is given.
int buildAttributeIndex(KIndexFile& indexFile, const std::string& path, const char* fieldName,
                        int recordCount, const KIndexValueReader& readValue,
                        const KIndexProgress& progress = {},
                        const std::optional<KIndexedTable>& table = std::nullopt);

// Closes the open index file and deletes the file at the path; nothing when
// no file is open.
void dropAttributeIndexes(KIndexFile& indexFile, const std::string& path);
