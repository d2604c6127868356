#pragma once
// KKspGeometryWriter: writes a KSP geometry file and its record index from
// records handed over twice in record order: once to plan where each record
// goes, once to write it.
//
// The header bounds are known only when every record has been seen, and each
// record is placed in the deepest quadtree cell that holds its bounds, so the
// file is laid out after the first pass; the second pass then writes each
// record straight to its place and nothing but the plan is kept in memory.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/ksp/ksp_object.h"
#include "geometry/geometry_math.h"

class KKspGeometryWriter {
public:
    // Deeper trees cost more memory for their empty blocks than the records
    // of any real file gain from them.
    static constexpr int kMaxWriteLevels = 12;

    // levels must lie in 1..kMaxWriteLevels (see begin).
    explicit KKspGeometryWriter(int levels);
    ~KKspGeometryWriter();

    KKspGeometryWriter(const KKspGeometryWriter&) = delete;
    KKspGeometryWriter& operator=(const KKspGeometryWriter&) = delete;

    // First pass: the next record's size and bounds. False when the record
    // is too large for the format or the file holds the most records a
    // reader accepts.
    bool plan(const KSPObject& record);
    // Lays the file out and creates both files; shapeType goes into the
    // header. False when the level count is out of range, the file would
    // outgrow the format's 32-bit offsets, or a file cannot be created.
    bool begin(int shapeType, const std::string& geometryPath, const std::string& indexPath);
    // Second pass: the next record, which must encode to the size planned
    // for it. Deleted records stay in the file with their index flag set.
    bool write(const KSPObject& record, bool deleted = false);
    // Writes the block headers, the record index and the file header, and
    // closes both files. False when a record was not written or a write
    // failed.
    bool finish();

    // The cell each planned record was placed in, in record order.
    std::vector<int> recordCells() const;

private:
    struct PlannedRecord {
        int size = 0;
        int recordId = 0;
        bool hasVertices = false;
        KBox box{};
        int cell = 0;
        // Where the record itself (after its entry header) goes, and the
        // number of its entry in file order.
        std::int64_t offset = 0;
        int entry = 0;
        bool deleted = false;
    };

    void widenBounds(const double bounds[6]);
    bool layOut();
    bool writeBlockHeaders();
    bool writeIndex();
    bool writeHeader();
    // False when a close failed (its data may not be on disk).
    bool closeFiles();

    int m_shapeType = 0;
    int m_levels;
    std::vector<PlannedRecord> m_records;
    // Record numbers in file order: by cell, then by record number.
    std::vector<int> m_fileOrder;
    std::vector<std::int64_t> m_blockSizes;
    std::vector<int> m_blockEntries;
    // Union of the bounds of the records with vertices; zeros when none has.
    double m_bounds[6] = {0, 0, 0, 0, 0, 0};
    bool m_hasBounds = false;
    std::int64_t m_fileLength = 0;
    int m_written = 0;
    std::vector<unsigned char> m_buffer;
    FILE* m_geometry = nullptr;
    FILE* m_index = nullptr;
};
