// Reading a record's box without decoding the record, so a view over a
// small part of a large file rejects the records it does not show for the
// price of a few bytes each.

#include <cmath>

#include "data/shapefile/shape_file.h"
#include "data/shapefile/shape_object.h"
#include "kcp/kcp_byte_order.h"

namespace {

bool boxIsFinite(const double box[4]) {
    return std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) &&
           std::isfinite(box[3]);
}

}  // namespace

int SHPReadRecordBox(SHPInfo* shp, int index, double box[4]) {
    int offset = 0;
    int size = 0;
    if (!shp || SHPReadIndexEntry(shp, index, &offset, &size) != 0) return -1;
    // Record header (8 bytes), shape type, then either the point itself or
    // the box: at most 8 + 4 + 32 bytes.
    constexpr int kWanted = 8 + 4 + 32;
    if (offset < 100 || size < 8 + 4 || offset + std::int64_t(size) > shp->shp_length) return -1;
    const int count = size < kWanted ? size : kWanted;
    // The box of a record longer than a window is read by itself: a walk
    // over boxes would otherwise read every byte of a file of long lines.
    KCPWindowReader& window = shp->shp_window;
    const bool longRecord = std::size_t(size) > window.firstWindow();
    const unsigned char* bytes = longRecord ? window.peek(shp->fp_shp, offset, std::size_t(count))
                                            : window.read(shp->fp_shp, offset, std::size_t(count));
    if (!bytes) return -1;
    const int type = KCPGetInt32LE(bytes + 8);
    if (SHPTypeIsPoint(type)) {
        if (count < 8 + 4 + 16) return 0;
        box[0] = box[2] = KCPGetDoubleLE(bytes + 12);
        box[1] = box[3] = KCPGetDoubleLE(bytes + 20);
        return boxIsFinite(box) ? 1 : -1;
    }
    if (!SHPTypeIsMultiPart(type) && !SHPTypeIsMultiPoint(type)) return 0;
    if (count < kWanted) return 0;
    for (int i = 0; i < 4; ++i) box[i] = KCPGetDoubleLE(bytes + 12 + 8 * i);
    return boxIsFinite(box) ? 1 : -1;
}
