#pragma once
// The layout of the KSP files, shared by the reader and the writer.
//
// Geometry file: a 68-byte header, then one block per cell of a complete
// quadtree of L levels over the header bounds, in cell order. A block is a
// 16-byte header (cell, size in bytes with the header, entry count, level)
// followed by its entries; an entry is a 12-byte header (record number, size
// in bytes with the header, presence flag) followed by the record itself. A
// record is a 60-byte header (id, vertex count, part count, six bounds) and
// its parts, each a 56-byte header (part type, size in bytes with the header,
// six bounds) and its vertices.
//
// Record index (.kpi): a 64-byte header, one byte per record, one 12-byte
// entry per record in file order (record offset, record size, cell), then
// one 9-byte entry per record in record order (number of its 12-byte entry,
// record id, deleted flag).
//
// All numbers are little-endian (KCPGetInt32LE and its kin).

#include <cstdint>

#include "kcp/kcp_byte_order.h"

namespace ksp_format {

// A code written at the start of both files; readers do not check it.
constexpr std::int32_t kFileCode = 0x3150534B;  // "KSP1"

constexpr int kHeaderSize = 68;
constexpr int kHeaderTypeOffset = 4;
constexpr int kHeaderValue8Offset = 8;
constexpr int kHeaderCountOffset = 12;
constexpr int kHeaderLevelsOffset = 16;
constexpr int kHeaderBoundsOffset = 20;

constexpr int kBlockHeaderSize = 16;
constexpr int kEntryHeaderSize = 12;

constexpr int kRecordHeaderSize = 60;
constexpr int kRecordPartCountOffset = 8;
constexpr int kRecordBoundsOffset = 12;
constexpr int kPartHeaderSize = 56;
constexpr int kPartBoundsOffset = 8;
constexpr int kVertexSize = 32;
// Vertices of this part type carry a flag byte after their four doubles.
constexpr int kFlaggedPartType = 3;
constexpr int kFlaggedVertexSize = 33;
// The part type the writer gives parts without vertex flags.
constexpr int kPlainPartType = 1;

constexpr int kIndexHeaderSize = 64;
constexpr int kIndexEntrySize = 12;
constexpr int kRecordEntrySize = 9;

// Readers refuse a header that claims more records than this.
constexpr int kMaxRecordCount = 256000000;
// Beyond this depth the blocks alone would outgrow any file the format can
// address (offsets are 32-bit), so deeper trees are refused before counting.
constexpr int kMaxLevels = 15;

// 4^0 + 4^1 + ... + 4^(levels-1); 0 for levels outside 1..kMaxLevels.
inline std::int64_t blockCount(int levels) {
    if (levels < 1 || levels > kMaxLevels) return 0;
    return ((std::int64_t(1) << (2 * levels)) - 1) / 3;
}

// Where record r's 9-byte entry and the 12-byte entry e lie in the .kpi.
inline std::int64_t recordEntryOffset(int recordCount, int record) {
    return kIndexHeaderSize + 13 * std::int64_t(recordCount) + 9 * std::int64_t(record);
}
inline std::int64_t indexEntryOffset(int recordCount, int entry) {
    return kIndexHeaderSize + std::int64_t(recordCount) + 12 * std::int64_t(entry);
}
// Length of a well-formed .kpi.
inline std::int64_t indexLength(int recordCount) {
    return recordEntryOffset(recordCount, recordCount);
}

}  // namespace ksp_format
