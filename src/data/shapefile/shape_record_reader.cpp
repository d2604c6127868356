#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include "data/shapefile/shape_record_p.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_error.h"

namespace {

const char* const kTraceTag = "SHPReadObject";

// Sanity limits of the format reader: counts above them are refused before
// any size is computed from them.
constexpr std::int64_t kMaxPoints = 50000000;
constexpr std::int64_t kMaxParts = 10000000;

// Where the 8-byte record header and the shape type end.
constexpr int kContentStart = 12;

// Takes count vertices from the point array at points; Z and M are zero
// until read (and left alone when not wanted). Only sized: what
// clearKeepingRoom leaves of them is zero.
bool allocateVertices(SHPObject& object, std::int64_t count, const unsigned char* points,
                      bool withZM) {
    try {
        // Sized first, then filled in one plain loop the compiler can
        // vectorize. A drawing read (without Z and M) only ever grows them,
        // so a long record's room is never cleared again for the next.
        const auto size = std::size_t(count);
        if (withZM || object.arrx.size() < size) object.arrx.resize(size);
        if (withZM || object.arry.size() < size) object.arry.resize(size);
        double* x = object.arrx.data();
        double* y = object.arry.data();
        for (std::int64_t i = 0; i < count; ++i) {
            x[i] = KCPGetDoubleLE(points + 16 * i);
            y[i] = KCPGetDoubleLE(points + 16 * i + 8);
        }
        if (withZM) {
            object.arrz.resize(count);
            object.arrm.resize(count);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    object.vertex_count = static_cast<int>(count);
    return true;
}

void readBox(const unsigned char* record, SHPObject& object) {
    object.xmin = KCPGetDoubleLE(record + 12);
    object.ymin = KCPGetDoubleLE(record + 20);
    object.xmax = KCPGetDoubleLE(record + 28);
    object.ymax = KCPGetDoubleLE(record + 36);
}

// A stored box that is not a box of numbers (a NaN or an infinity written
// by a faulty writer) is measured again from the vertices that are numbers,
// so that tests of the box against a view or an index treat the record as
// what it holds.
void measureBoxIfNotFinite(SHPObject& object) {
    if (std::isfinite(object.xmin) && std::isfinite(object.ymin) && std::isfinite(object.xmax) &&
        std::isfinite(object.ymax)) {
        return;
    }
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < object.vertex_count; ++i) {
        const double x = object.arrx[i], y = object.arry[i];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
    }
    if (box[0] > box[2]) return;
    object.xmin = box[0], object.ymin = box[1], object.xmax = box[2], object.ymax = box[3];
}

// A range (minimum, maximum) followed by one value per vertex; answers the
// offset after them.
std::int64_t readRangeAndValues(const unsigned char* record, std::int64_t offset, double& low,
                                double& high, KCPLargeVector<double>& values) {
    low = KCPGetDoubleLE(record + offset);
    high = KCPGetDoubleLE(record + offset + 8);
    offset += 16;
    for (std::size_t i = 0; i < values.size(); ++i, offset += 8)
        values[i] = KCPGetDoubleLE(record + offset);
    return offset;
}

// Reads the trailing M block when the record leaves room for it: M is
// optional in every type that may carry it.
void readOptionalMeasures(const unsigned char* record, int size, std::int64_t offset,
                          SHPObject& object) {
    if (size < offset + 16 + 8 * std::int64_t(object.vertex_count)) return;
    readRangeAndValues(record, offset, object.mmin, object.mmax, object.arrm);
    object.measure_used = 1;
}

// A point's Z and M are read whatever is asked: one vertex costs nothing.
bool decodePoint(const unsigned char* record, int size, SHPObject& object) {
    const bool hasZ = object.shape_type == SHPT_POINTZ;
    if (size < (hasZ ? 36 : 28)) return false;
    if (!allocateVertices(object, 1, record + 12, true)) return false;
    int measureOffset = 28;
    if (hasZ) {
        object.arrz[0] = KCPGetDoubleLE(record + 28);
        measureOffset = 36;
    }
    if (size >= measureOffset + 8) {
        object.arrm[0] = KCPGetDoubleLE(record + measureOffset);
        object.measure_used = 1;
    }
    object.xmin = object.xmax = object.arrx[0];
    object.ymin = object.ymax = object.arry[0];
    object.zmin = object.zmax = object.arrz[0];
    object.mmin = object.mmax = object.arrm[0];
    return true;
}

// Part starts must lie inside the vertex arrays and rise strictly, so every
// part holds at least one vertex and none overlaps the next.
bool readPartStarts(const unsigned char* from, SHPObject& object) {
    for (int i = 0; i < object.part_count; ++i) {
        const int start = KCPGetInt32LE(from + 4 * i);
        if (start < 0 || start >= object.vertex_count) {
            KCPDebug(kTraceTag, "obj->part_panstart[i] < 0 ");
            return false;
        }
        if (i > 0 && start <= object.part_panstart[i - 1]) {
            KCPDebug(kTraceTag, "i > 0 ");
            return false;
        }
        object.part_panstart[i] = start;
    }
    return true;
}

bool decodeMultiPart(const unsigned char* record, int size, SHPObject& object, bool withZM) {
    if (size < 52) return false;
    readBox(record, object);
    const std::int64_t parts = KCPGetInt32LE(record + 44);
    const std::int64_t points = KCPGetInt32LE(record + 48);
    if (points < 0 || parts < 0 || points > kMaxPoints || parts > kMaxParts) {
        KCPDebug(kTraceTag, "nPoints < 0 || nParts < 0");
        return false;
    }
    const bool multipatch = object.shape_type == SHPT_MULTIPATCH;
    const bool hasZ = SHPTypeHasZ(object.shape_type);
    std::int64_t required = 52 + 4 * parts + 16 * points;
    if (multipatch) required += 4 * parts;
    if (hasZ) required += 16 + 8 * points;
    if (required > size) {
        KCPDebug(kTraceTag, "required_size > entity_size");
        return false;
    }

    const std::int64_t pointsAt = 52 + (multipatch ? 8 : 4) * parts;
    bool allocated = allocateVertices(object, points, record + pointsAt, withZM);
    if (allocated) {
        try {
            object.part_panstart.assign(parts, 0);
            object.part_pantype.assign(parts, SHPP_RING);
        } catch (const std::bad_alloc&) {
            allocated = false;
        }
    }
    if (!allocated) {
        KCPDebug(kTraceTag, "obj->arrx == NULL");
        return false;
    }
    object.part_count = static_cast<int>(parts);

    std::int64_t offset = 52;
    if (!readPartStarts(record + offset, object)) return false;
    offset += 4 * parts;
    if (multipatch) {
        for (int i = 0; i < object.part_count; ++i)
            object.part_pantype[i] = KCPGetInt32LE(record + offset + 4 * i);
        offset += 4 * parts;
    }
    offset += 16 * points;
    if (!withZM) return true;
    if (hasZ) offset = readRangeAndValues(record, offset, object.zmin, object.zmax, object.arrz);
    readOptionalMeasures(record, size, offset, object);
    return true;
}

bool decodeMultiPoint(const unsigned char* record, int size, SHPObject& object, bool withZM) {
    if (size < 48) return false;
    const std::int64_t points = static_cast<std::uint32_t>(KCPGetInt32LE(record + 44));
    if (points > kMaxPoints) return false;
    const bool hasZ = object.shape_type == SHPT_MULTIPOINTZ;
    const std::int64_t required = hasZ ? 64 + 24 * points : 48 + 16 * points;
    if (required > size) return false;
    if (!allocateVertices(object, points, record + 48, withZM)) return false;

    std::int64_t offset = 48 + 16 * points;
    readBox(record, object);
    if (!withZM) return true;
    if (hasZ) offset = readRangeAndValues(record, offset, object.zmin, object.zmax, object.arrz);
    readOptionalMeasures(record, size, offset, object);
    return true;
}

// Back to a new object's state, the arrays emptied but keeping their room.
// The Z and M values of the previous record stay when it read none: they
// are all zero then, and the next record of a file (one type throughout)
// only resizes them instead of clearing its values again.
void clearKeepingRoom(SHPObject& object, bool withZM) {
    if (SHPTypeHasZ(object.shape_type)) object.arrz.clear();
    if (object.measure_used) object.arrm.clear();
    object.shape_type = SHPT_NULL;
    object.shape_id = 0;
    object.part_count = 0;
    object.part_panstart.clear();
    object.part_pantype.clear();
    object.vertex_count = 0;
    // A drawing read keeps the x and y arrays at their length: it only ever
    // grows them.
    if (withZM) {
        object.arrx.clear();
        object.arry.clear();
    }
    object.xmin = object.ymin = object.zmin = object.mmin = 0;
    object.xmax = object.ymax = object.zmax = object.mmax = 0;
    object.measure_used = 0;
}

}  // namespace

namespace shape_record {

bool decodeInto(const unsigned char* record, int size, int index, SHPObject& object,
                bool withZM) {
    clearKeepingRoom(object, withZM);
    object.shape_id = index;
    if (size < kContentStart) {
        KCPDebug(kTraceTag, "if ( 8 + 4 > entity_size ) =%d", size);
        return false;
    }
    object.shape_type = KCPGetInt32LE(record + 8);

    bool decoded = true;
    if (SHPTypeIsPoint(object.shape_type)) {
        decoded = decodePoint(record, size, object);
    } else if (SHPTypeIsMultiPart(object.shape_type)) {
        decoded = decodeMultiPart(record, size, object, withZM);
    } else if (SHPTypeIsMultiPoint(object.shape_type)) {
        decoded = decodeMultiPoint(record, size, object, withZM);
    }
    if (decoded && !SHPTypeIsPoint(object.shape_type)) measureBoxIfNotFinite(object);
    // Any other type, the null shape included, has no vertices; nor has a
    // refused record anything to show in Z and M.
    if (object.vertex_count == 0 || !decoded) {
        object.arrz.clear();
        object.arrm.clear();
    }
    return decoded;
}

}  // namespace shape_record
