/*
 * Sorts shape type codes into families, and builds, measures and frees shape records in memory.
 * SHPCreateObject asks the family tests which caller arrays to take: parts for multi-part types, z
 * and m only where the type carries them. SHPComputeExtents then takes the bounds from the stored
 * arrays, so a z or m that was not taken counts as 0.
 */
#include "data/shapefile/shape_object.h"

#include <algorithm>

bool SHPTypeIsPoint(int shapeType) {
    return shapeType == SHPT_POINT || shapeType == SHPT_POINTZ || shapeType == SHPT_POINTM;
}

bool SHPTypeIsMultiPart(int shapeType) {
    switch (shapeType) {
        case SHPT_ARC:
        case SHPT_POLYGON:
        case SHPT_ARCZ:
        case SHPT_POLYGONZ:
        case SHPT_ARCM:
        case SHPT_POLYGONM:
        case SHPT_MULTIPATCH:
            return true;
        default:
            return false;
    }
}

bool SHPTypeIsMultiPoint(int shapeType) {
    return shapeType == SHPT_MULTIPOINT || shapeType == SHPT_MULTIPOINTZ ||
           shapeType == SHPT_MULTIPOINTM;
}

bool SHPTypeHasZ(int shapeType) {
    return shapeType == SHPT_POINTZ || shapeType == SHPT_ARCZ || shapeType == SHPT_POLYGONZ ||
           shapeType == SHPT_MULTIPOINTZ || shapeType == SHPT_MULTIPATCH;
}

// Every type with Z counts as having M too: SHPT_POINTZ passes both tests, SHPT_POINTM only this
// one.
bool SHPTypeHasM(int shapeType) {
    return SHPTypeHasZ(shapeType) || shapeType == SHPT_POINTM || shapeType == SHPT_ARCM ||
           shapeType == SHPT_POLYGONM || shapeType == SHPT_MULTIPOINTM;
}

SHPObject* SHPCreateObject(int shapeType, int partCount, const int* partStarts, int vertexCount,
                           const double* x, const double* y, const double* z, const double* m) {
    auto* object = new SHPObject;
    object->shape_type = shapeType;
    object->shape_id = 1;

    if (SHPTypeIsMultiPart(shapeType)) {
        object->part_count = std::max(partCount, 0);
        // At least one slot, as element 0 is written below even without parts: a partCount of 0
        // gives part_count 0 and one slot holding 0.
        const int slots = std::max(partCount, 1);
        object->part_panstart.assign(slots, 0);
        object->part_pantype.assign(slots, SHPP_RING);
        if (partStarts)
            std::copy(partStarts, partStarts + object->part_count, object->part_panstart.begin());
        // A record's first part always starts at its first vertex.
        object->part_panstart[0] = 0;
    }

    // With no vertices the four arrays stay empty and the bounds keep their zeros.
    if (vertexCount > 0) {
        object->vertex_count = vertexCount;
        object->arrx.assign(vertexCount, 0.0);
        object->arry.assign(vertexCount, 0.0);
        object->arrz.assign(vertexCount, 0.0);
        object->arrm.assign(vertexCount, 0.0);
        if (x) std::copy(x, x + vertexCount, object->arrx.begin());
        if (y) std::copy(y, y + vertexCount, object->arry.begin());
        if (z && SHPTypeHasZ(shapeType)) std::copy(z, z + vertexCount, object->arrz.begin());
        if (m && SHPTypeHasM(shapeType)) {
            std::copy(m, m + vertexCount, object->arrm.begin());
            // Set only when measures were really copied; a Z type given a null m keeps 0.
            object->measure_used = 1;
        }
    }

    SHPComputeExtents(object);
    return object;
}

namespace {

// Needs count to be at least 1. Starting from the first value drops the old bounds: 4, 1, 7 gives
// low 1 and high 7. A NaN compares false, so a later one is skipped, but one in first place stays
// as both bounds.
void widen(const KCPLargeVector<double>& values, std::size_t count, double& low, double& high) {
    low = high = values[0];
    for (std::size_t i = 1; i < count; ++i) {
        if (values[i] < low) low = values[i];
        if (values[i] > high) high = values[i];
    }
}

}  // namespace

void SHPComputeExtents(SHPObject* object) {
    if (!object || object->vertex_count < 1) return;
    // An object whose arrays were changed by hand is measured only as far as
    // all four arrays reach.
    const std::size_t count =
        std::min({static_cast<std::size_t>(object->vertex_count), object->arrx.size(),
                  object->arry.size(), object->arrz.size(), object->arrm.size()});
    // One empty array is enough to end here, leaving all eight bounds as they were.
    if (count == 0) return;
    widen(object->arrx, count, object->xmin, object->xmax);
    widen(object->arry, count, object->ymin, object->ymax);
    widen(object->arrz, count, object->zmin, object->zmax);
    widen(object->arrm, count, object->mmin, object->mmax);
}

void SHPDestroyObject(SHPObject* object) {
    delete object;
}
