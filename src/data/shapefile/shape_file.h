#pragma once
// SHPInfo: an open .shp/.shx pair, read and written one record at a time.
//
// The .shx entries are read into memory once, when the pair is opened; each
// record read looks up its offset and size there, takes the record's bytes
// from the .shp through the handle's read window (a walk in file order
// costs a few reads per megabyte, no seek per record) and builds an
// SHPObject from them. Every offset and size found in the files is checked
// against the files' real lengths before it is used; a .shp that shrinks
// while open makes the records beyond its new end unreadable, nothing else.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/shapefile/shape_object.h"
#include "data/shapefile/shapefile_access.h"
#include "kcp/kcp_uninitialized_allocator.h"
#include "kcp/kcp_window_reader.h"

struct SHPInfo;

// Opens path's .shp and .shx (extension in the path ignored; lower-case
// names first, then upper-case) for reading and writing, or for reading
// only. Null when either is missing (or, for writing, cannot be written:
// "cannot write FILE: reason" goes to the error channel) or a header is
// bad. The caller owns the answer (SHPClose, or an SHPInfoPtr at once).
SHPInfo* SHPOpen(const std::string& path, ShapefileAccess access = ShapefileAccess::ReadWrite);

// Creates path + ".shp" and path + ".shx" anew, each holding only its
// header. Answers false when either cannot be written.
bool SHPCreate(const std::string& path, int shapeType);

// Closes both files and frees the handle; null is accepted.
void SHPClose(SHPInfo* shp);

// Reads record index (from 0). Null when the record cannot be read or is
// malformed; the reason goes to the "SHPReadObject" trace. The caller owns
// the answer.
SHPObject* SHPReadObject(SHPInfo* shp, int index);
// As SHPReadObject, into an object the caller keeps for the next record: a
// walk over many records reuses its arrays instead of taking and returning
// memory for every record. The object must be new or last filled here, its
// arrays unchanged since. False when the record cannot be read (the object
// is then not to be used).
bool SHPReadObjectInto(SHPInfo* shp, int index, SHPObject& object);
// As SHPReadObjectInto, reading only what drawing uses: the parts and the x
// and y of the vertices. The x and y arrays may be longer than the vertex
// count, the Z and M arrays of lines, polygons and multipoints are left as
// they were; an object read so must only be read so again.
bool SHPReadObjectXYInto(SHPInfo* shp, int index, SHPObject& object);

// Writes the object as record index, -1 (or record_count) appending.
// Answers the index written, or -1.
int SHPWriteObject(const SHPObject* object, SHPInfo* shp, int index);

// Rewrites both headers from the handle and flushes both files.
void SHPWriteHeader(SHPInfo* shp);

// The .shx entry of a record: offset in bytes and record size in bytes with
// its 8-byte header. 0, or -1 when the entry cannot be read.
int SHPReadIndexEntry(SHPInfo* shp, int index, int* offset, int* size);
// Reads only the box of a record (xmin, ymin, xmax, ymax; a point record's
// point twice) without decoding it. 1 when read, 0 for a record without a
// box (null or too short), -1 when the record cannot be read or its stored
// box is not all numbers (the record's vertices then tell where it lies).
int SHPReadRecordBox(SHPInfo* shp, int index, double box[4]);
// Writes the whole entry (index up to record_count). 0 or -1.
int SHPWriteIndexEntry(SHPInfo* shp, int index, int offset, int size);
// Writes only the length word of the entry. 0 or -1.
int SHPWriteIndexSize(SHPInfo* shp, int index, int size);

struct SHPInfo {
    FILE* fp_shp = nullptr;
    FILE* fp_shx = nullptr;

    int shape_type = SHPT_NULL;
    // Length of the .shp in bytes: the real length when opened (which is
    // what a sound header says too); grows on append.
    int file_size = 0;
    int record_count = 0;

    // Minimum and maximum x, y, z, m of the file header.
    double bounds_min[4] = {0, 0, 0, 0};
    double bounds_max[4] = {0, 0, 0, 0};

    // The largest record read so far, its 8-byte header included (records
    // are decoded where the read window holds them).
    int rec_buf_size = 0;

    // The real lengths of both files, kept up to date by the writes, so
    // offsets read from the .shx can be checked without asking the system.
    std::int64_t shp_length = 0;
    std::int64_t shx_length = 0;
    // Set by any write to either file that failed; never cleared.
    int write_failed = 0;

    // The .shx entries after its header (8 bytes each, as in the file),
    // kept in step with every entry written. Each block of them is read
    // once, when the first record in it is looked up, so a view over part
    // of a large file reads only the blocks it needs; the room of blocks
    // never read is never touched. shx_blocks_read marks the blocks read.
    std::vector<unsigned char, KCPUninitializedAllocator<unsigned char>> shx_entries;
    std::vector<bool> shx_blocks_read;
    // The .shp is read through it; every write forgets it.
    KCPWindowReader shp_window;
};

struct SHPInfoCloser {
    void operator()(SHPInfo* shp) const { SHPClose(shp); }
};
using SHPInfoPtr = std::unique_ptr<SHPInfo, SHPInfoCloser>;
