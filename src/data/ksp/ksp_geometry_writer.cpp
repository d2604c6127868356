/*
 * Turns a sequence of records into a geometry file and its index in two passes. plan keeps sizes,
 * ids and boxes, begin turns them into cells and offsets through layOut, write encodes each record
 * and puts it at its offset, and finish adds the block headers, the index and the file header. The
 * calls must come in that order, with the same records in the same sequence in both passes,
 * because the index takes record ids, sizes and cells from the plan and not from what write
 * receives.
 */
#include "data/ksp/ksp_geometry_writer.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "data/ksp/ksp_format.h"
#include "data/ksp/ksp_quadtree.h"
#include "kcp/kcp_binary_file.h"

namespace {

// Offsets and sizes are 32-bit numbers in the files.
constexpr std::int64_t kMaxOffset = std::numeric_limits<std::int32_t>::max();

int vertexSize(int partType) {
    return partType == ksp_format::kFlaggedPartType ? ksp_format::kFlaggedVertexSize
                                                    : ksp_format::kVertexSize;
}

// Must count exactly the bytes that encode produces, since write sizes its buffer from this
// figure. The sum is 64-bit so that plan can see a record too large for the format instead of a
// wrapped number. One plain part of 4 vertices gives 60 + 56 + 4 * 32 = 244; with flags it gives
// 60 + 56 + 4 * 33 = 248.
std::int64_t encodedSize(const KSPObject& record) {
    std::int64_t size = ksp_format::kRecordHeaderSize;
    for (int part = 0; part < record.part_count; ++part) {
        size += ksp_format::kPartHeaderSize +
                std::int64_t(KSPPartVertexCount(record, part)) * vertexSize(record.part_type[part]);
    }
    return size;
}

void putBounds(unsigned char* to, const double bounds[6]) {
    for (int i = 0; i < 6; ++i) KCPPutDoubleLE(to + 8 * i, bounds[i]);
}

// The six bounds of vertices first to first + count - 1.
void partBounds(const KSPObject& record, int first, int count, double bounds[6]) {
    // A part without vertices keeps these zeros; otherwise the first vertex replaces them, so they
    // never take part in a comparison.
    std::fill(bounds, bounds + 6, 0.0);
    for (int i = first; i < first + count; ++i) {
        const double values[3] = {record.x[i], record.y[i], record.z[i]};
        for (int axis = 0; axis < 3; ++axis) {
            if (i == first || values[axis] < bounds[axis]) bounds[axis] = values[axis];
            if (i == first || values[axis] > bounds[axis + 3]) bounds[axis + 3] = values[axis];
        }
    }
}

// The record as the file holds it, into a buffer of encodedSize bytes.
void encode(const KSPObject& record, unsigned char* to) {
    KCPPutInt32LE(to, record.record_id);
    KCPPutInt32LE(to + 4, record.vertex_count);
    KCPPutInt32LE(to + ksp_format::kRecordPartCountOffset, record.part_count);
    putBounds(to + ksp_format::kRecordBoundsOffset, record.bounds);
    to += ksp_format::kRecordHeaderSize;
    for (int part = 0; part < record.part_count; ++part) {
        const int first = record.part_start[part];
        const int count = KSPPartVertexCount(record, part);
        const int type = record.part_type[part];
        const bool flagged = type == ksp_format::kFlaggedPartType;
        KCPPutInt32LE(to, type);
        // The product fits an int because write encodes only records whose whole size matches a
        // planned, 32-bit one.
        KCPPutInt32LE(to + 4, ksp_format::kPartHeaderSize + count * vertexSize(type));
        double bounds[6];
        partBounds(record, first, count, bounds);
        putBounds(to + ksp_format::kPartBoundsOffset, bounds);
        to += ksp_format::kPartHeaderSize;
        for (int i = first; i < first + count; ++i) {
            KCPPutDoubleLE(to, record.x[i]);
            KCPPutDoubleLE(to + 8, record.y[i]);
            KCPPutDoubleLE(to + 16, record.z[i]);
            KCPPutDoubleLE(to + 24, record.m[i]);
            if (flagged) to[32] = record.flag[i];
            to += vertexSize(type);
        }
    }
}

// Climbs from the cell to the root, cell 0, and counts the steps; the parent of a cell is (cell -
// 1) / 4. Cell 7 goes to 1, then to 0, so its level is 2.
int cellLevel(int cell) {
    int level = 0;
    for (; cell > 0; cell = (cell - 1) / 4) ++level;
    return level;
}

bool writeInts(FILE* file, std::initializer_list<std::int32_t> values) {
    for (std::int32_t value : values) {
        unsigned char bytes[4];
        KCPPutInt32LE(bytes, value);
        if (std::fwrite(bytes, sizeof bytes, 1, file) != 1) return false;
    }
    return true;
}

}  // namespace

KKspGeometryWriter::KKspGeometryWriter(int levels) : m_levels(levels) {}

KKspGeometryWriter::~KKspGeometryWriter() {
    closeFiles();
}

bool KKspGeometryWriter::plan(const KSPObject& record) {
    const std::int64_t size = encodedSize(record);
    // Leaves room for the 12-byte entry header, because the entry's size field counts it too and
    // must also fit in 32 bits.
    if (size > kMaxOffset - ksp_format::kEntryHeaderSize ||
        m_records.size() >= std::size_t(ksp_format::kMaxRecordCount)) {
        return false;
    }
    PlannedRecord planned;
    planned.size = static_cast<int>(size);
    planned.recordId = record.record_id;
    planned.hasVertices = record.vertex_count > 0;
    // The tree divides x and y only, so the z bounds at 2 and 5 are left out.
    planned.box = KBox{record.bounds[0], record.bounds[1], record.bounds[3], record.bounds[4]};
    if (planned.hasVertices) widenBounds(record.bounds);
    m_records.push_back(planned);
    return true;
}

bool KKspGeometryWriter::begin(int shapeType, const std::string& geometryPath,
                               const std::string& indexPath) {
    // layOut runs last, once the level count is known to give at least one block, and before
    // fopen, so a refused layout does not truncate existing files.
    if (m_levels < 1 || m_levels > kMaxWriteLevels || m_geometry || !layOut()) return false;
    m_shapeType = shapeType;
    m_geometry = std::fopen(geometryPath.c_str(), "wb");
    m_index = std::fopen(indexPath.c_str(), "wb");
    return m_geometry && m_index;
}

bool KKspGeometryWriter::write(const KSPObject& record, bool deleted) {
    if (!m_geometry || m_written >= static_cast<int>(m_records.size())) return false;
    PlannedRecord& planned = m_records[m_written];
    // The neighbours' offsets rest on the planned size: a longer record would run into the next
    // entry or block, a shorter one would leave a gap.
    if (encodedSize(record) != planned.size) return false;
    const std::size_t length = ksp_format::kEntryHeaderSize + std::size_t(planned.size);
    if (m_buffer.size() < length) m_buffer.resize(length);
    KCPPutInt32LE(m_buffer.data(), m_written);
    KCPPutInt32LE(m_buffer.data() + 4, static_cast<std::int32_t>(length));
    // The presence flag is 1 for deleted records as well; deletion is recorded only in the index.
    KCPPutInt32LE(m_buffer.data() + 8, 1);
    encode(record, m_buffer.data() + ksp_format::kEntryHeaderSize);
    // The planned offset points at the record itself, so the entry starts 12 bytes before it.
    if (!KCPWriteAt(m_geometry, planned.offset - ksp_format::kEntryHeaderSize, m_buffer.data(),
                    length)) {
        return false;
    }
    planned.deleted = deleted;
    // Moves on only after a successful write, so after a failure the same record is still the one
    // expected and finish reports the file as incomplete.
    ++m_written;
    return true;
}

bool KKspGeometryWriter::finish() {
    const bool complete = m_geometry && m_written == static_cast<int>(m_records.size()) &&
                          writeBlockHeaders() && writeIndex() && writeHeader();
    // closeFiles stands first so that both files are closed even when something before it failed.
    return closeFiles() && complete;
}

// All cells are 0 until begin has laid the file out.
std::vector<int> KKspGeometryWriter::recordCells() const {
    std::vector<int> cells;
    for (const PlannedRecord& record : m_records) cells.push_back(record.cell);
    return cells;
}

void KKspGeometryWriter::widenBounds(const double bounds[6]) {
    for (int axis = 0; axis < 3; ++axis) {
        m_bounds[axis] = m_hasBounds ? std::min(m_bounds[axis], bounds[axis]) : bounds[axis];
        m_bounds[axis + 3] =
            m_hasBounds ? std::max(m_bounds[axis + 3], bounds[axis + 3]) : bounds[axis + 3];
    }
    m_hasBounds = true;
}

// Places every record in its cell, then gives each block and record its
// offset: blocks in cell order, each block's records in record order.
bool KKspGeometryWriter::layOut() {
    const KBox root{m_bounds[0], m_bounds[1], m_bounds[3], m_bounds[4]};
    const std::int64_t blockCount = ksp_format::blockCount(m_levels);
    // Every cell gets a block header, even an empty one, so the sizes start at 16 and not at 0.
    m_blockSizes.assign(blockCount, ksp_format::kBlockHeaderSize);
    m_blockEntries.assign(blockCount, 0);
    for (PlannedRecord& record : m_records) {
        // A record without vertices has no place in the tree and goes to the root cell; its bounds
        // were not merged into the header bounds either.
        record.cell = record.hasVertices ? kspCellHolding(root, m_levels, record.box) : 0;
        m_blockSizes[record.cell] += ksp_format::kEntryHeaderSize + std::int64_t(record.size);
        m_blockEntries[record.cell] += 1;
    }
    m_fileOrder.resize(m_records.size());
    std::iota(m_fileOrder.begin(), m_fileOrder.end(), 0);
    // Stability keeps records of one cell in record order: cells 5, 0, 5, 2 give the file order 1,
    // 3, 0, 2.
    std::stable_sort(m_fileOrder.begin(), m_fileOrder.end(),
                     [this](int a, int b) { return m_records[a].cell < m_records[b].cell; });

    // With an empty root block and one 244-byte record in cell 1, block 0 starts at 68, block 1 at
    // 84, the entry at 100, the record at 112 and block 2 at 356.
    std::int64_t blockOffset = ksp_format::kHeaderSize;
    std::size_t next = 0;
    for (std::int64_t cell = 0; cell < blockCount; ++cell) {
        std::int64_t position = blockOffset + ksp_format::kBlockHeaderSize;
        // next is not reset between cells: the order is sorted by cell, so each block takes up
        // where the last one stopped.
        for (; next < m_fileOrder.size() && m_records[m_fileOrder[next]].cell == cell; ++next) {
            PlannedRecord& record = m_records[m_fileOrder[next]];
            record.offset = position + ksp_format::kEntryHeaderSize;
            record.entry = static_cast<int>(next);
            position += ksp_format::kEntryHeaderSize + record.size;
        }
        blockOffset += m_blockSizes[cell];
        // Once every block has passed this test, the offsets, block sizes and file length fit the
        // 32-bit casts made when they are written.
        if (blockOffset > kMaxOffset) return false;
    }
    m_fileLength = blockOffset;
    return true;
}

// Adds up the same block sizes from the same start as layOut, so each header lands just before its
// block's first entry.
bool KKspGeometryWriter::writeBlockHeaders() {
    std::int64_t offset = ksp_format::kHeaderSize;
    for (std::size_t cell = 0; cell < m_blockSizes.size(); ++cell) {
        unsigned char header[ksp_format::kBlockHeaderSize];
        KCPPutInt32LE(header, static_cast<std::int32_t>(cell));
        KCPPutInt32LE(header + 4, static_cast<std::int32_t>(m_blockSizes[cell]));
        KCPPutInt32LE(header + 8, m_blockEntries[cell]);
        KCPPutInt32LE(header + 12, cellLevel(static_cast<int>(cell)));
        if (!KCPWriteAt(m_geometry, offset, header, sizeof header)) return false;
        offset += m_blockSizes[cell];
    }
    return true;
}

// Written front to back: the header, one byte per record (1 kept, 0
// deleted), the 12-byte entries in file order, the 9-byte entries in record
// order.
bool KKspGeometryWriter::writeIndex() {
    const auto count = static_cast<std::int32_t>(m_records.size());
    unsigned char header[ksp_format::kIndexHeaderSize] = {};
    KCPPutInt32LE(header, ksp_format::kFileCode);
    KCPPutInt32LE(header + 4, count);
    KCPPutInt32LE(header + 8, m_levels);
    if (std::fwrite(header, sizeof header, 1, m_index) != 1) return false;
    for (const PlannedRecord& record : m_records) {
        if (std::fputc(record.deleted ? 0 : 1, m_index) == EOF) return false;
    }
    // This order must be the one layOut numbered, since the 9-byte entries refer to these by
    // position.
    for (int number : m_fileOrder) {
        const PlannedRecord& record = m_records[number];
        if (!writeInts(m_index,
                       {static_cast<std::int32_t>(record.offset), record.size, record.cell})) {
            return false;
        }
    }
    for (const PlannedRecord& record : m_records) {
        // The flag here is 1 for a deleted record, the reverse of the byte written per record
        // above.
        if (!writeInts(m_index, {record.entry, record.recordId}) ||
            std::fputc(record.deleted ? 1 : 0, m_index) == EOF) {
            return false;
        }
    }
    return true;
}

bool KKspGeometryWriter::writeHeader() {
    unsigned char header[ksp_format::kHeaderSize];
    KCPPutInt32LE(header, ksp_format::kFileCode);
    KCPPutInt32LE(header + ksp_format::kHeaderTypeOffset, m_shapeType);
    KCPPutInt32LE(header + ksp_format::kHeaderValue8Offset,
                  static_cast<std::int32_t>(m_fileLength));
    KCPPutInt32LE(header + ksp_format::kHeaderCountOffset,
                  static_cast<std::int32_t>(m_records.size()));
    KCPPutInt32LE(header + ksp_format::kHeaderLevelsOffset, m_levels);
    putBounds(header + ksp_format::kHeaderBoundsOffset, m_bounds);
    return KCPWriteAt(m_geometry, 0, header, sizeof header);
}

// Each file is closed whether or not the other close failed. Clearing the pointers makes a second
// call harmless, as when the destructor runs after finish.
bool KKspGeometryWriter::closeFiles() {
    bool closed = true;
    if (m_geometry && std::fclose(m_geometry) != 0) closed = false;
    if (m_index && std::fclose(m_index) != 0) closed = false;
    m_geometry = nullptr;
    m_index = nullptr;
    return closed;
}
