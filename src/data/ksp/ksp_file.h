#pragma once
// KSPInfo: an open KSP geometry file and its record index (.kpi), read one
// record at a time through the handle's reusable buffer.
//
// KSP data are read-only: both files are opened for reading. Every count,
// offset and size found in them is checked against the files' real lengths
// before it is used, so a damaged file gives a refused record, never a read
// outside the file or an allocation larger than the file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/ksp/ksp_object.h"

struct KSPInfo;

// Opens base + "." + extension (lower-cased, else upper-cased) and
// base + ".kpi" (else ".KPI"), and reads the 68-byte header. Null when a
// file is missing, the header cannot be read or its record count is below 0
// or above 256000000; the reason goes to the "KSPOpen" trace. The caller
// owns the answer (KSPClose, or a KSPInfoPtr at once).
KSPInfo* KSPOpen(const std::string& base, const std::string& extension);

// Closes both files and frees the handle; null is accepted.
void KSPClose(KSPInfo* ksp);

// What the record index says about one record.
struct KSPRecordEntry {
    int entry = 0;
    int record_id = 0;
    bool deleted = false;
    // Where the record lies in the geometry file (only read for a record
    // that is not deleted).
    std::int64_t offset = 0;
    int size = 0;
};

// Reads record's index entries. 0, or -1 when the record number is out of
// range or an entry lies outside the index, names no entry or points
// outside the geometry file. A deleted record answers 0 with deleted set.
int KSPReadRecordEntry(KSPInfo* ksp, int record, KSPRecordEntry* entry);

// Reads record (from 0). Null when it is deleted or cannot be read, or when
// its parts do not add up to its size; the reason goes to the
// "KSPReadObject" trace. The caller owns the answer.
KSPObject* KSPReadObject(KSPInfo* ksp, int record);

// Reads size bytes of the geometry file at offset; false when they do not
// lie wholly inside the file or cannot be read.
bool KSPReadGeometryBytes(KSPInfo* ksp, std::int64_t offset, void* buffer, std::size_t size);

struct KSPInfo {
    FILE* fp_geometry = nullptr;
    FILE* fp_index = nullptr;

    int shape_type = 0;
    // The header int at offset 8 (the writer stores the file length there).
    int header_value8 = 0;
    int record_count = 0;
    int level_count = 0;
    // Minimum x, y, z, then maximum x, y, z.
    double bounds[6] = {0, 0, 0, 0, 0, 0};

    // The last record read; only ever grown.
    std::vector<unsigned char> read_buffer;
    int read_buffer_size = 0;

    // The real lengths of both files.
    std::int64_t geometry_length = 0;
    std::int64_t index_length = 0;
};

struct KSPInfoCloser {
    void operator()(KSPInfo* ksp) const { KSPClose(ksp); }
};
using KSPInfoPtr = std::unique_ptr<KSPInfo, KSPInfoCloser>;
