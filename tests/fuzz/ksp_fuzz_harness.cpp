/*
 * Splits fuzz bytes into a .kpi index and a .ksp geometry file, opens them as a pair and reads
 * them by two routes: record by record, then through the block index for two rectangles. The
 * second route runs even if no record could be read.
 */
#include "ksp_fuzz_harness.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/ksp/ksp_block_index.h"
#include "data/ksp/ksp_file.h"
#include "data/ksp/ksp_format.h"
#include "data/ksp/ksp_record_conversion.h"
#include "fuzz_scratch.h"
#include "geometry/geometry.h"

namespace {

// Records whose 9-byte index entry lies inside the index: the others are
// refused before anything is read, so trying them all would only make
// lying counts slow.
int recordsToTry(const KSPInfo& ksp) {
    const std::int64_t first = ksp_format::recordEntryOffset(ksp.record_count, 0);
    // An index that ends before its first entry would otherwise give a negative difference.
    if (ksp.index_length < first) return 0;
    // Counts whole entries: 100 bytes from the first entry on hold 100 / 9 = 11, and the odd byte
    // is ignored. A header claiming 5000 records then gets 11 tries.
    const std::int64_t named = (ksp.index_length - first) / ksp_format::kRecordEntrySize;
    return static_cast<int>(std::min<std::int64_t>(ksp.record_count, named));
}

}  // namespace

KspFuzzOutcome fuzzKsp(const std::uint8_t* data, std::size_t size) {
    KspFuzzOutcome outcome;
    if (size < 2) return outcome;
    std::size_t indexLength = data[0] | std::size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (indexLength > size) indexLength = size;
    const std::string base = fuzzScratchFolder() + "/input";
    fuzzWriteFile(base + ".kpi", data, indexLength);
    fuzzWriteFile(base + ".ksp", data + indexLength, size - indexLength);

    KSPInfoPtr ksp(KSPOpen(base, "ksp"));
    if (!ksp) return outcome;
    outcome.opened = true;
    const int count = recordsToTry(*ksp);
    for (int record = 0; record < count; ++record) {
        KSPObjectPtr object(KSPReadObject(ksp.get(), record));
        if (!object) {
            ++outcome.recordsRefused;
            continue;
        }
        ++outcome.recordsRead;
        kspObjectToGeometry(*object);
    }

    // The maxima start at bounds[3]; bounds[2] is passed over because the box has x and y alone.
    const KBox whole{ksp->bounds[0], ksp->bounds[1], ksp->bounds[3], ksp->bounds[4]};
    // A rectangle from 0, 0 to 100, 40 gives 50, 20, 100, 40.
    const KBox quarter{(whole.minx + whole.maxx) / 2, (whole.miny + whole.maxy) / 2, whole.maxx,
                       whole.maxy};
    KKspBlockIndex blocks;
    std::vector<int> records;
    // blocksRead comes from the whole rectangle; the count for the quarter is dropped.
    outcome.blocksRead = blocks.listRecords(ksp.get(), whole, records);
    blocks.listRecords(ksp.get(), quarter, records);
    return outcome;
}
