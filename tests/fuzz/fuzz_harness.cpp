/*
 * Turns fuzz bytes into files on disk and drives the shapefile or dBASE reader over them: open,
 * read the records one by one, then write. A refused record is counted and the loop goes on, so
 * one damaged record does not hide those after it. Input that cannot be opened returns early with
 * opened still false. The files have fixed names in the shared scratch folder, so two runs in one
 * process must not overlap.
 */
#include "fuzz_harness.h"

#include <cstdio>
#include <string>

#include "data/shapefile/dbf_file.h"
#include "data/shapefile/dbf_row.h"
#include "data/shapefile/shape_file.h"
#include "fuzz_scratch.h"

FuzzOutcome fuzzShapefile(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome;
    if (size < 2) return outcome;
    // Bytes 05 01 give 5 + 256 = 261. The limit below keeps data + indexLength inside the input; a
    // length that is too large leaves an empty .shp.
    std::size_t indexLength = data[0] | std::size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (indexLength > size) indexLength = size;
    const std::string base = fuzzScratchFolder() + "/input";
    fuzzWriteFile(base + ".shx", data, indexLength);
    fuzzWriteFile(base + ".shp", data + indexLength, size - indexLength);

    SHPInfoPtr shp(SHPOpen(base));
    if (!shp) return outcome;
    outcome.opened = true;
    int rewritten = -1;
    for (int i = 0; i < shp->record_count; ++i) {
        int offset = 0, length = 0;
        SHPReadIndexEntry(shp.get(), i, &offset, &length);
        SHPObjectPtr object(SHPReadObject(shp.get(), i));
        if (!object) {
            ++outcome.recordsRefused;
            continue;
        }
        ++outcome.recordsRead;
        // A return of i means the record kept its number; after that, rewritten is no longer
        // negative and no other record is written.
        if (rewritten < 0 && SHPWriteObject(object.get(), shp.get(), i) == i) rewritten = i;
    }
    // Reads the record again so that the reader also meets what the writer produced.
    if (rewritten >= 0) SHPObjectPtr(SHPReadObject(shp.get(), rewritten));
    outcome.shpLength = shp->shp_length;
    return outcome;
}

FuzzOutcome fuzzTable(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome;
    const std::string base = fuzzScratchFolder() + "/table";
    fuzzWriteFile(base + ".dbf", data, size);
    DBFInfoPtr dbf(DBFOpen(base, "dbf"));
    if (!dbf) return outcome;
    outcome.opened = true;
    for (int record = 0; record < dbf->record_count; ++record) {
        if (!DBFReadRow(dbf.get(), record)) {
            ++outcome.recordsRefused;
            continue;
        }
        ++outcome.recordsRead;
        for (int field = 0; field < dbf->field_count; ++field) {
            DBFReadAttribute(dbf.get(), record, field, 'C');
            DBFReadAttribute(dbf.get(), record, field, 'N');
        }
    }
    const int added = DBFAddField(dbf.get(), "ADDED", 'N', 6, 2);
    // Records count from 0, so record_count is one past the last and this write appends.
    if (added >= 0) DBFWriteAttribute(dbf.get(), 1.5, added, dbf->record_count);
    return outcome;
}
