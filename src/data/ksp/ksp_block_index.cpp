/*
 * Finds where each quadtree block starts by stepping from one block's size to the next, then lists
 * the record numbers held in the blocks a view needs. The first listRecords call loads the offsets
 * and later calls reuse them. The offsets stand in file order, and the cell numbers from
 * kspCellsMeeting are used as positions in them. The numbers listed are candidates: no record's
 * own bounds are compared with the view here.
 */
#include "data/ksp/ksp_block_index.h"

#include <new>

#include "data/ksp/ksp_file.h"
#include "data/ksp/ksp_format.h"
#include "data/ksp/ksp_quadtree.h"
#include "kcp/kcp_error.h"

namespace {

const char* const kTraceTag = "KKspBlockIndex";

// The six bounds hold three minimums, then three maximums. Items 2 and 5 are passed over because
// KBox has only x and y.
KBox headerBox(const KSPInfo& ksp) {
    return KBox{ksp.bounds[0], ksp.bounds[1], ksp.bounds[3], ksp.bounds[4]};
}

// Appends the present entries of the block at offset.
void readBlockEntries(KSPInfo* ksp, std::int64_t offset, std::vector<int>& records) {
    unsigned char header[ksp_format::kBlockHeaderSize];
    if (!KSPReadGeometryBytes(ksp, offset, header, sizeof header)) return;
    // The size counts from the block's first byte, header included, just as load steps by it.
    const std::int64_t end = offset + KCPGetInt32LE(header + 4);
    const int entryCount = KCPGetInt32LE(header + 8);
    std::int64_t position = offset + ksp_format::kBlockHeaderSize;
    for (int i = 0; i < entryCount; ++i) {
        unsigned char entry[ksp_format::kEntryHeaderSize];
        if (end - position < ksp_format::kEntryHeaderSize ||
            !KSPReadGeometryBytes(ksp, position, entry, sizeof entry)) {
            KCPDebug(kTraceTag, "block at %lld: entry %d overruns the block",
                     static_cast<long long>(offset), i);
            return;
        }
        const int record = KCPGetInt32LE(entry);
        const int size = KCPGetInt32LE(entry + 4);
        // A size of 0 would read the same entry again on every turn, and one past the end would
        // run into the next block.
        if (size < ksp_format::kEntryHeaderSize || size > end - position) {
            KCPDebug(kTraceTag, "block at %lld: entry %d has the size %d",
                     static_cast<long long>(offset), i, size);
            return;
        }
        // An entry that is not present or names no record is skipped without ending the walk,
        // since its size is still good for finding the next one.
        if (KCPGetInt32LE(entry + 8) != 0 && record >= 0 && record < ksp->record_count) {
            records.push_back(record);
        }
        position += size;
    }
}

}  // namespace

bool KKspBlockIndex::load(KSPInfo* ksp) {
    // Emptied first, so that after any failure isLoaded answers false and the next listRecords
    // tries again.
    m_offsets.clear();
    if (!ksp) return false;
    const std::int64_t count = ksp_format::blockCount(ksp->level_count);
    const std::int64_t room = ksp->geometry_length - ksp_format::kHeaderSize;
    // Even blocks of bare headers must fit in the file. This caps the count before memory is
    // reserved for it, and dividing the room avoids a product that could overflow.
    if (count == 0 || count > room / ksp_format::kBlockHeaderSize) {
        KCPDebug(kTraceTag, "%d levels do not fit in the file", ksp->level_count);
        return false;
    }
    std::vector<std::int64_t> offsets;
    try {
        offsets.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::int64_t offset = ksp_format::kHeaderSize;
    for (std::int64_t block = 0; block < count; ++block) {
        unsigned char header[ksp_format::kBlockHeaderSize];
        if (!KSPReadGeometryBytes(ksp, offset, header, sizeof header)) return false;
        const int size = KCPGetInt32LE(header + 4);
        // At least a header's length keeps the walk moving forward, and at most the rest of the
        // file keeps the next offset within it.
        if (size < ksp_format::kBlockHeaderSize || size > ksp->geometry_length - offset) {
            KCPDebug(kTraceTag, "block %lld has the size %d", static_cast<long long>(block), size);
            return false;
        }
        offsets.push_back(offset);
        offset += size;
    }
    // Stored only once every block has passed, so a walk that breaks off leaves no partial list.
    m_offsets = std::move(offsets);
    return true;
}

int KKspBlockIndex::listRecords(KSPInfo* ksp, const KBox& view, std::vector<int>& records) {
    if (!isLoaded() && !load(ksp)) return -1;
    const std::vector<int> cells = kspCellsMeeting(headerBox(*ksp), ksp->level_count, view);
    for (int cell : cells) readBlockEntries(ksp, m_offsets[cell], records);
    return static_cast<int>(cells.size());
}
