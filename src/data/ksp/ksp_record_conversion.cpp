/*
 * Converts in both directions between records, which keep all vertices in flat arrays, and
 * geometry objects. Reading goes through convert, which picks a builder by type family and drops
 * M. Writing goes through appendGeometry, which feeds each part to appendPart and keeps Z and M
 * where the geometry has them; the bounds follow once all vertices are in.
 */
#include "data/ksp/ksp_record_conversion.h"

#include <new>

#include "data/ksp/ksp_format.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"

namespace {

// KPoint is given the Z flag before the M flag, the other shapes M before Z, so check the order
// when adding a call.
constexpr int kNoM = 0;
constexpr int kWithZ = 1;

// Needs at least one vertex, which convert has checked. Since m_z is assigned directly, the Z
// range is set along with it.
std::unique_ptr<KGeometry> toPoint(const KSPObject& record) {
    auto point = std::make_unique<KPoint>(record.x[0], record.y[0], kWithZ, kNoM);
    point->m_z = record.z[0];
    point->m_minz = point->m_maxz = record.z[0];
    return point;
}

std::unique_ptr<KGeometry> toMultiPoint(const KSPObject& record) {
    auto points = std::make_unique<KMultiPoint>(record.x.data(), record.y.data(),
                                                record.vertex_count, kNoM, kWithZ);
    for (int i = 0; i < record.vertex_count; ++i) points->setZ(i, record.z[i]);
    return points;
}

// Fills a polyline or polygon with one part per record part.
std::unique_ptr<KGeometry> fillParts(std::unique_ptr<KPolyline> shape, const KSPObject& record) {
    for (int part = 0; part < record.part_count; ++part) {
        const int first = record.part_start[part];
        const int count = KSPPartVertexCount(record, part);
        // The part must exist before setZ can address it by index. A refused part gives up the
        // whole shape rather than returning it incomplete.
        if (!shape->addPart(count, record.x.data() + first, record.y.data() + first)) {
            return nullptr;
        }
        for (int i = 0; i < count; ++i) shape->setZ(part, i, record.z[first + i]);
    }
    return shape;
}

std::unique_ptr<KGeometry> convert(const KSPObject& record) {
    const int type = record.shape_type;
    if (record.vertex_count == 0) return nullptr;
    if (KSPTypeIsPoint(type)) {
        // The vertex count decides, not the type code alone: a point file's record with three
        // vertices becomes a multipoint.
        return record.vertex_count == 1 ? toPoint(record) : toMultiPoint(record);
    }
    if (KSPTypeIsMultiPoint(type)) return toMultiPoint(record);
    if (KSPTypeIsLine(type)) return fillParts(std::make_unique<KPolyline>(kNoM, kWithZ), record);
    if (KSPTypeIsPolygon(type)) return fillParts(std::make_unique<KPolygon>(kNoM, kWithZ), record);
    return nullptr;
}

// Adds one part at the end of the record. A null z or m stands for values the geometry lacks and
// is stored as zeros, so the five vertex arrays stay equally long.
void appendPart(KSPObject& record, const double* x, const double* y, const double* z,
                const double* m, int count) {
    // Taken before vertex_count grows: parts of 4 and 6 vertices get the starts 0 and 4, and the
    // count ends at 10.
    record.part_start.push_back(record.vertex_count);
    record.part_type.push_back(ksp_format::kPlainPartType);
    record.part_count += 1;
    for (int i = 0; i < count; ++i) {
        record.x.push_back(x[i]);
        record.y.push_back(y[i]);
        record.z.push_back(z ? z[i] : 0.0);
        record.m.push_back(m ? m[i] : 0.0);
        record.flag.push_back(0);
    }
    record.vertex_count += count;
}

// Null tells appendPart to store zeros; an empty array is treated like an unset flag, so it is not
// indexed.
const double* valuesOf(const std::vector<double>& values, int flag) {
    return flag && !values.empty() ? values.data() : nullptr;
}

bool appendGeometry(KSPObject& record, const KGeometry& geometry) {
    switch (geometry.m_type) {
        case KGT_Point: {
            const auto& point = static_cast<const KPoint&>(geometry);
            const double z = point.m_hasz ? point.m_z : 0.0;
            const double m = point.m_hasm ? point.m_m : 0.0;
            // A single point is passed as arrays of length one. The local z and m may go out of
            // scope afterwards because appendPart copies the values.
            appendPart(record, &point.m_x, &point.m_y, &z, &m, 1);
            return true;
        }
        case KGT_MultiPoint: {
            const auto& points = static_cast<const KMultiPoint&>(geometry);
            appendPart(record, points.m_x.data(), points.m_y.data(),
                       valuesOf(points.m_z, points.m_hasz), valuesOf(points.m_m, points.m_hasm),
                       points.m_count);
            return true;
        }
        case KGT_Polyline:
        case KGT_Polygon: {
            // KPolygon derives from KPolyline, so rings are read through the same part arrays as
            // lines.
            const auto& shape = static_cast<const KPolyline&>(geometry);
            for (int part = 0; part < shape.m_partnum; ++part) {
                appendPart(record, shape.m_partx[part].data(), shape.m_party[part].data(),
                           shape.m_hasz ? shape.m_partz[part].data() : nullptr,
                           shape.m_hasm ? shape.m_partm[part].data() : nullptr,
                           shape.m_partcount[part]);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

KSPObjectPtr kspObjectFromGeometry(const KGeometry* geometry, int recordId) {
    auto record = std::make_unique<KSPObject>();
    record->record_id = recordId;
    // A null geometry skips the append and leaves a record without vertices, whose bounds become
    // zero. Only a geometry of an unsupported kind makes the result null.
    if (geometry && !appendGeometry(*record, *geometry)) return nullptr;
    KSPComputeBounds(*record);
    return record;
}

std::unique_ptr<KGeometry> kspObjectToGeometry(const KSPObject& record) {
    try {
        return convert(record);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
