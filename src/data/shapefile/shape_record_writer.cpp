/*
 * Encodes one shape as the bytes of a shapefile record in a vector the caller supplies. encode
 * checks the type, the counts against the array lengths and the greatest possible size, then
 * leaves room for the header, writes the type and hands over to the writer for that kind of shape.
 * Those writers read the arrays by index without checks of their own, so the checks must come
 * first. The header is filled in last, when the length is known.
 */
#include <cstdint>
#include <limits>

#include "data/shapefile/shape_record_p.h"
#include "kcp/kcp_byte_order.h"

namespace {

// Appends little-endian values to the record being assembled.
class RecordBuilder {
public:
    explicit RecordBuilder(std::vector<unsigned char>& out) : m_out(out) {}

    void putInt(std::int32_t value) {
        m_out.resize(m_out.size() + 4);
        // The address is worked out after the resize, which may have moved the buffer.
        KCPPutInt32LE(m_out.data() + m_out.size() - 4, value);
    }
    void putDouble(double value) {
        m_out.resize(m_out.size() + 8);
        KCPPutDoubleLE(m_out.data() + m_out.size() - 8, value);
    }
    void putValues(const KCPLargeVector<double>& values, int count) {
        for (int i = 0; i < count; ++i) putDouble(values[i]);
    }
    void putRangeAndValues(double low, double high, const KCPLargeVector<double>& values,
                           int count) {
        // With a count of 0 the two bounds are still written, 16 bytes.
        putDouble(low);
        putDouble(high);
        putValues(values, count);
    }
    void putBox(const SHPObject& object) {
        putDouble(object.xmin);
        putDouble(object.ymin);
        putDouble(object.xmax);
        putDouble(object.ymax);
    }
    void putPoints(const SHPObject& object) {
        for (int i = 0; i < object.vertex_count; ++i) {
            putDouble(object.arrx[i]);
            putDouble(object.arry[i]);
        }
    }

private:
    std::vector<unsigned char>& m_out;
};

// All four coordinate arrays must reach the vertex count, even for types that write no z or m. The
// unsigned copies mean nothing for negative counts, so the sign is tested before they are
// compared.
bool arraysHoldCounts(const SHPObject& object) {
    const auto vertices = static_cast<std::size_t>(object.vertex_count);
    const auto parts = static_cast<std::size_t>(object.part_count);
    if (object.vertex_count < 0 || object.part_count < 0) return false;
    if (object.arrx.size() < vertices || object.arry.size() < vertices ||
        object.arrz.size() < vertices || object.arrm.size() < vertices)
        return false;
    if (SHPTypeIsMultiPart(object.shape_type) &&
        (object.part_panstart.size() < parts || object.part_pantype.size() < parts))
        return false;
    return true;
}

void putPoint(const SHPObject& object, RecordBuilder& record) {
    record.putDouble(object.arrx[0]);
    record.putDouble(object.arry[0]);
    if (object.shape_type == SHPT_POINTZ) record.putDouble(object.arrz[0]);
    if (SHPTypeHasM(object.shape_type)) record.putDouble(object.arrm[0]);
}

// One part with four x/y vertices gives 4 (type) + 32 (box) + 8 (counts) + 4 (part start) + 64
// (points) = 112 bytes of content.
void putMultiPart(const SHPObject& object, RecordBuilder& record) {
    record.putBox(object);
    record.putInt(object.part_count);
    record.putInt(object.vertex_count);
    for (int i = 0; i < object.part_count; ++i) record.putInt(object.part_panstart[i]);
    if (object.shape_type == SHPT_MULTIPATCH)
        for (int i = 0; i < object.part_count; ++i) record.putInt(object.part_pantype[i]);
    record.putPoints(object);
    const int count = object.vertex_count;
    if (SHPTypeHasZ(object.shape_type))
        record.putRangeAndValues(object.zmin, object.zmax, object.arrz, count);
    if (SHPTypeHasM(object.shape_type))
        record.putRangeAndValues(object.mmin, object.mmax, object.arrm, count);
}

void putMultiPoint(const SHPObject& object, RecordBuilder& record) {
    record.putBox(object);
    record.putInt(object.vertex_count);
    record.putPoints(object);
    const int count = object.vertex_count;
    if (SHPTypeHasZ(object.shape_type))
        record.putRangeAndValues(object.zmin, object.zmax, object.arrz, count);
    if (SHPTypeHasM(object.shape_type))
        record.putRangeAndValues(object.mmin, object.mmax, object.arrm, count);
}

}  // namespace

namespace shape_record {

bool encode(const SHPObject& object, int index, std::vector<unsigned char>& out) {
    const int type = object.shape_type;
    const bool writable = type == SHPT_NULL || SHPTypeIsPoint(type) || SHPTypeIsMultiPart(type) ||
                          SHPTypeIsMultiPoint(type);
    if (!writable || !arraysHoldCounts(object)) return false;
    // A point record needs its one vertex.
    if (SHPTypeIsPoint(type) && object.vertex_count < 1) return false;
    // Record lengths travel as 32-bit word counts; this bound is above every
    // record size the layout can give.
    const std::int64_t capacity =
        32 * std::int64_t(object.vertex_count) + 8 * std::int64_t(object.part_count) + 128;
    // A vertex takes at most 32 bytes (x, y, z, m), a part 8 (start and type), and the fixed
    // fields 84, below the 128 allowed. The 64-bit arithmetic keeps the sum from overflowing, and
    // a refusal here leaves out as it was.
    if (capacity > std::numeric_limits<int>::max()) return false;

    out.clear();
    out.reserve(capacity);
    out.resize(8);
    RecordBuilder record(out);
    record.putInt(type);
    if (SHPTypeIsPoint(type))
        putPoint(object, record);
    else if (SHPTypeIsMultiPart(type))
        putMultiPart(object, record);
    else if (SHPTypeIsMultiPoint(type))
        putMultiPoint(object, record);

    KCPPutInt32BE(out.data(), index + 1);
    // The length counts 16-bit words after the 8-byte header: a point with only x and y has 28
    // bytes in all, so (28 - 8) / 2 = 10.
    KCPPutInt32BE(out.data() + 4, static_cast<std::int32_t>((out.size() - 8) / 2));
    return true;
}

}  // namespace shape_record
