#pragma once
// KIndexedTable: what an attribute index file was built from, kept in the
// file so that an index is never asked about a table it does not describe.
//
// A table that has since been replaced, rewritten or edited differs in one
// of its record count, length or modification time; its index would answer
// with the record numbers of another table.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

struct DBFInfo;

struct KIndexedTable {
    std::int64_t recordCount = 0;
    std::int64_t length = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const KIndexedTable&) const = default;
};

// The open table as it is now; none when its file cannot be asked.
std::optional<KIndexedTable> KDescribeTable(const DBFInfo* table);

// The table the index file records; none when it records none (a file
// written before the record existed) or the record cannot be read.
std::optional<KIndexedTable> KReadIndexedTable(FILE* indexFile);

// Appends the table record to the index file and lists its entry first;
// false when the file cannot be written.
bool KWriteIndexedTable(FILE* indexFile, const KIndexedTable& table);

// "100 records, 43882 bytes" for messages.
std::string KIndexedTableSummary(const KIndexedTable& table);
