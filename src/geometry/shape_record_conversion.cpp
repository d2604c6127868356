/*
 * Converts in both directions between flat shape records and geometry objects. Reading first
 * checks that the record's arrays are as long as its vertex count claims, then picks a builder by
 * shape type; the builders index the arrays without further length checks, so they depend on that
 * gate. Writing picks a collector by the geometry's dynamic type, flattens its vertices into
 * parallel arrays and has SHPCreateObject build the record. Both directions answer an input they
 * cannot convert with a null pointer.
 */
#include "geometry/shape_record_conversion.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"

namespace {

// Records built by hand may carry shorter arrays than their counts say;
// such a record is refused rather than read past its arrays.
bool arraysHoldVertices(const SHPObject& record) {
    // A negative count becomes a huge size here, so the return expression has to test the sign as
    // well.
    const auto count = static_cast<std::size_t>(record.vertex_count);
    // All four arrays must be long enough, even for types without Z or M: a plain point record
    // with one vertex and an empty arrz is refused.
    return record.vertex_count >= 0 && record.arrx.size() >= count && record.arry.size() >= count &&
           record.arrz.size() >= count && record.arrm.size() >= count;
}

std::unique_ptr<KGeometry> pointFromRecord(const SHPObject& record) {
    // Vertices after the first are ignored; a point record without any has no geometry.
    if (record.vertex_count < 1) return nullptr;
    const int hasZ = SHPTypeHasZ(record.shape_type) ? 1 : 0;
    const int hasM = SHPTypeHasM(record.shape_type) ? 1 : 0;
    // The flags go in Z first here, while the line and multipoint builders below pass M first.
    auto point = std::make_unique<KPoint>(record.arrx[0], record.arry[0], hasZ, hasM);
    // A single vertex is its own range, so a z of 5 gives the bounds 5 to 5.
    if (hasZ) point->m_z = point->m_minz = point->m_maxz = record.arrz[0];
    if (hasM) point->m_m = point->m_minm = point->m_maxm = record.arrm[0];
    return point;
}

// Each part runs from its start to the next part's start, the last one to
// the record's vertex count.
template <class Lines>
std::unique_ptr<KGeometry> partsFromRecord(const SHPObject& record) {
    const int hasZ = SHPTypeHasZ(record.shape_type) ? 1 : 0;
    const int hasM = SHPTypeHasM(record.shape_type) ? 1 : 0;
    // The gate in shapeObjectToGeometry covers only the vertex arrays, so the part starts need
    // their own length check before they are indexed.
    if (record.part_count < 0 ||
        record.part_panstart.size() < static_cast<std::size_t>(record.part_count)) {
        return nullptr;
    }
    auto lines = std::make_unique<Lines>(hasM, hasZ);
    for (int part = 0; part < record.part_count; ++part) {
        const int start = record.part_panstart[part];
        // With starts 0 and 4 and 10 vertices, part 0 takes vertices 0 to 3 and part 1 takes 4 to
        // 9.
        const int end =
            part + 1 < record.part_count ? record.part_panstart[part + 1] : record.vertex_count;
        // Must come before the pointer arithmetic below. Starts of 5 and 3 give part 0 an end
        // before its start, and the whole record is refused, including parts already added.
        if (start < 0 || end < start || end > record.vertex_count) return nullptr;
        const int count = end - start;
        // Two equal starts make an empty part, which is still added so that later part numbers
        // keep matching the record.
        const double* x = count > 0 ? record.arrx.data() + start : nullptr;
        const double* y = count > 0 ? record.arry.data() + start : nullptr;
        if (!lines->addPart(count, x, y)) return nullptr;
        // addPart takes only x and y, so M and Z follow once the part exists, addressed by part
        // and by index within the part.
        for (int i = 0; i < count; ++i) {
            if (hasM) lines->setM(part, i, record.arrm[start + i]);
            if (hasZ) lines->setZ(part, i, record.arrz[start + i]);
        }
    }
    return lines;
}

std::unique_ptr<KGeometry> multiPointFromRecord(const SHPObject& record) {
    const int hasZ = SHPTypeHasZ(record.shape_type) ? 1 : 0;
    const int hasM = SHPTypeHasM(record.shape_type) ? 1 : 0;
    auto points = std::make_unique<KMultiPoint>(hasM, hasZ);
    if (!points->appendPoints(record.vertex_count, record.arrx.data(), record.arry.data())) {
        return nullptr;
    }
    for (int i = 0; i < record.vertex_count; ++i) {
        if (hasM) points->setM(i, record.arrm[i]);
        if (hasZ) points->setZ(i, record.arrz[i]);
    }
    return points;
}

// A value of a vertex array, 0 where the array is shorter than its count.
double valueAt(const std::vector<double>& values, std::size_t i) {
    return i < values.size() ? values[i] : 0.0;
}

// A missing part reads as 0 just like a missing value, so z and m can be collected from geometries
// that keep no such arrays.
double partValueAt(const std::vector<std::vector<double>>& parts, std::size_t part, std::size_t i) {
    return part < parts.size() ? valueAt(parts[part], i) : 0.0;
}

// The vertices of a geometry laid out as one record: parallel arrays and
// the index of each part's first vertex.
struct RecordVertices {
    // Stays empty for multipoints, which makes createRecord pass a part count of zero.
    std::vector<int> starts;
    std::vector<double> x, y, z, m;

    int count() const { return static_cast<int>(x.size()); }
};

SHPObjectPtr createRecord(int shapeType, const RecordVertices& vertices, bool hasZ, bool hasM) {
    // The z and m arrays are filled in either case; the flags decide whether they are handed over
    // or replaced by null.
    return SHPObjectPtr(SHPCreateObject(shapeType, static_cast<int>(vertices.starts.size()),
                                        vertices.starts.data(), vertices.count(), vertices.x.data(),
                                        vertices.y.data(), hasZ ? vertices.z.data() : nullptr,
                                        hasM ? vertices.m.data() : nullptr));
}

SHPObjectPtr recordFromPoint(const KPoint& point, int shapeType) {
    // A point with Z passes its m as well: the record types with Z carry M.
    const double* z = point.m_hasz ? &point.m_z : nullptr;
    // The conditional binds more loosely than the or, so m is passed when either flag is set.
    const double* m = point.m_hasz || point.m_hasm ? &point.m_m : nullptr;
    return SHPObjectPtr(SHPCreateObject(shapeType, 0, nullptr, 1, &point.m_x, &point.m_y, z, m));
}

SHPObjectPtr recordFromParts(const KPolyline& lines, int shapeType) {
    // Summed in 64 bits because count() narrows to int: two parts of 1,500,000,000 vertices total
    // 3,000,000,000, above the int maximum of 2,147,483,647, and are refused before anything is
    // copied.
    std::int64_t total = 0;
    for (int part = 0; part < lines.m_partnum; ++part) total += lines.getPartPointCount(part);
    if (total > std::numeric_limits<int>::max()) return nullptr;

    RecordVertices vertices;
    for (int part = 0; part < lines.m_partnum; ++part) {
        // Taken before the part's own vertices are appended: parts of 4 and 6 vertices get starts
        // 0 and 4. An empty part shares its start with the next one, which partsFromRecord reads
        // back as empty.
        vertices.starts.push_back(vertices.count());
        for (int i = 0; i < lines.getPartPointCount(part); ++i) {
            vertices.x.push_back(partValueAt(lines.m_partx, part, i));
            vertices.y.push_back(partValueAt(lines.m_party, part, i));
            vertices.z.push_back(partValueAt(lines.m_partz, part, i));
            vertices.m.push_back(partValueAt(lines.m_partm, part, i));
        }
    }
    return createRecord(shapeType, vertices, lines.m_hasz, lines.m_hasm);
}

SHPObjectPtr recordFromMultiPoint(const KMultiPoint& points, int shapeType) {
    RecordVertices vertices;
    for (int i = 0; i < points.m_count; ++i) {
        vertices.x.push_back(valueAt(points.m_x, i));
        vertices.y.push_back(valueAt(points.m_y, i));
        vertices.z.push_back(valueAt(points.m_z, i));
        vertices.m.push_back(valueAt(points.m_m, i));
    }
    return createRecord(shapeType, vertices, points.m_hasz, points.m_hasm);
}

}  // namespace

std::unique_ptr<KGeometry> shapeObjectToGeometry(const SHPObject& record) {
    // Keep this ahead of the switch. A record with no vertices passes it, so the point builder
    // still tests for one.
    if (!arraysHoldVertices(record)) return nullptr;
    switch (record.shape_type) {
        case SHPT_POINT:
        case SHPT_POINTZ:
        case SHPT_POINTM:
            return pointFromRecord(record);
        case SHPT_ARC:
        case SHPT_ARCZ:
        case SHPT_ARCM:
            return partsFromRecord<KPolyline>(record);
        case SHPT_POLYGON:
        case SHPT_POLYGONZ:
        case SHPT_POLYGONM:
            return partsFromRecord<KPolygon>(record);
        case SHPT_MULTIPOINT:
        case SHPT_MULTIPOINTZ:
        case SHPT_MULTIPOINTM:
            return multiPointFromRecord(record);
        default:
            return nullptr;
    }
}

std::unique_ptr<KGeometry> shapeRecordToGeometry(SHPInfo* shp, int index) {
    SHPObjectPtr record(SHPReadObject(shp, index));
    if (!record) return nullptr;
    return shapeObjectToGeometry(*record);
}

// The geometry's kind alone picks the layout and shapeType is passed on as given, so the caller
// has to pair the two.
SHPObjectPtr geometryToShapeObject(const KGeometry* geometry, int shapeType) {
    if (!geometry) {
        return SHPObjectPtr(
            SHPCreateObject(SHPT_NULL, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    }
    if (const auto* point = dynamic_cast<const KPoint*>(geometry))
        return recordFromPoint(*point, shapeType);
    // KPolygon derives from KPolyline, so this branch takes polygons too, with each ring as one
    // part.
    if (const auto* lines = dynamic_cast<const KPolyline*>(geometry))
        return recordFromParts(*lines, shapeType);
    if (const auto* points = dynamic_cast<const KMultiPoint*>(geometry))
        return recordFromMultiPoint(*points, shapeType);
    return nullptr;
}
