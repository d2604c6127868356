/*
 * Takes a table's count, length and modification time from the open file, and stores them in or
 * reads them from an index file. Writing appends the record, then an entry pointing at it, and
 * links the entry into the header last, so a failed append leaves the list as it was. Reading
 * follows the same path from entry through root to record.
 */
#include "data/index/indexed_table.h"

#include <sys/stat.h>

#include <array>
#include <cstring>

#include "data/index/btree_file.h"
#include "data/index/btree_list_file.h"
#include "data/index/kai_io_p.h"
#include "data/shapefile/dbf_file.h"

namespace {

using kai_format::kTableRecordSize;

std::int32_t lowHalf(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(value) & 0xffffffffu);
}

std::int32_t highHalf(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(value) >> 32);
}

// Each half passes through uint32_t so that a negative low half does not spread its sign over the
// high one. A length of 3000000000 is stored as -1294967296 and 0 and joins back to 3000000000.
std::int64_t joinHalves(std::int32_t low, std::int32_t high) {
    return static_cast<std::int64_t>(std::uint64_t(static_cast<std::uint32_t>(low)) |
                                     std::uint64_t(static_cast<std::uint32_t>(high)) << 32);
}

}  // namespace

std::optional<KIndexedTable> KDescribeTable(const DBFInfo* table) {
    struct stat status;
    // fstat asks the open handle rather than a path, so the answer is about the file being read
    // even if its name now belongs to another.
    if (!table || !table->file || fstat(fileno(table->file), &status) != 0) return std::nullopt;
    return KIndexedTable{table->record_count, status.st_size, status.st_mtim.tv_sec,
                         status.st_mtim.tv_nsec};
}

std::optional<KIndexedTable> KReadIndexedTable(FILE* indexFile) {
    const std::int32_t entry = KBTreeListFile(indexFile).findTableEntry();
    if (entry == 0) return std::nullopt;
    std::array<std::int32_t, kTableRecordSize / 4> fields;
    const std::int32_t record = KBTreeFile(indexFile, entry).getRoot();
    // The root of this entry is the offset of the table record, not of a tree node. An offset
    // below 8 would lie inside the file header.
    if (record < kai_format::kHeaderSize || !kai_io::readInts(indexFile, record, fields))
        return std::nullopt;
    return KIndexedTable{fields[0], joinHalves(fields[1], fields[2]),
                         joinHalves(fields[3], fields[4]), fields[5]};
}

bool KWriteIndexedTable(FILE* indexFile, const KIndexedTable& table) {
    std::vector<unsigned char> bytes;
    // The order of these six ints must match the indexes 0 to 5 that KReadIndexedTable uses.
    for (std::int32_t field :
         {static_cast<std::int32_t>(table.recordCount), lowHalf(table.length),
          highHalf(table.length), lowHalf(table.modifiedSeconds), highHalf(table.modifiedSeconds),
          static_cast<std::int32_t>(table.modifiedNanoseconds)})
        kai_io::appendInt(bytes, field);
    const std::int32_t record = kai_io::appendRecord(indexFile, bytes);
    if (record == 0) return false;

    const std::size_t nameLength = std::strlen(kai_format::kTableEntryName);
    // The present head of the list becomes the new entry's next link, so the entries already there
    // stay reachable behind it.
    const std::int32_t firstEntry = kai_io::readInt(indexFile, kai_format::kHeaderFirstEntry);
    bytes.clear();
    for (std::int32_t field :
         {kai_format::kTableEntryOrder, record, firstEntry, static_cast<std::int32_t>(nameLength)})
        kai_io::appendInt(bytes, field);
    bytes.insert(bytes.end(), kai_format::kTableEntryName,
                 kai_format::kTableEntryName + nameLength);
    const std::int32_t entry = kai_io::appendRecord(indexFile, bytes);
    return entry != 0 && kai_io::writeInt(indexFile, kai_format::kHeaderFirstEntry, entry);
}

std::string KIndexedTableSummary(const KIndexedTable& table) {
    return std::to_string(table.recordCount) + " records, " + std::to_string(table.length) +
           " bytes";
}
