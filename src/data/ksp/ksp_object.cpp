/*
 * Answers three questions about a record held in memory: how many vertices a part has, which box
 * encloses all its vertices, and which geometry family a type code belongs to.
 */
#include "data/ksp/ksp_object.h"

#include <algorithm>

int KSPPartVertexCount(const KSPObject& object, int part) {
    if (part < 0 || part >= object.part_count) return 0;
    // Only the starts are stored, so a part ends where the next one begins, and the last ends at
    // vertex_count. Starts 0 and 4 with 10 vertices give 4 and 6.
    const int end =
        part + 1 < object.part_count ? object.part_start[part + 1] : object.vertex_count;
    return end - object.part_start[part];
}

void KSPComputeBounds(KSPObject& object) {
    // The iterators below are dereferenced, which an empty array would not allow.
    if (object.vertex_count == 0) {
        std::fill(std::begin(object.bounds), std::end(object.bounds), 0.0);
        return;
    }
    const auto [minX, maxX] = std::minmax_element(object.x.begin(), object.x.end());
    const auto [minY, maxY] = std::minmax_element(object.y.begin(), object.y.end());
    const auto [minZ, maxZ] = std::minmax_element(object.z.begin(), object.z.end());
    object.bounds[0] = *minX;
    object.bounds[1] = *minY;
    object.bounds[2] = *minZ;
    object.bounds[3] = *maxX;
    object.bounds[4] = *maxY;
    object.bounds[5] = *maxZ;
}

bool KSPTypeIsPoint(int shapeType) {
    return shapeType == 1 || shapeType == 11 || shapeType == 21;
}

bool KSPTypeIsLine(int shapeType) {
    return shapeType == 3 || shapeType == 13 || shapeType == 23;
}

bool KSPTypeIsPolygon(int shapeType) {
    return shapeType == 5 || shapeType == 15 || shapeType == 25;
}

bool KSPTypeIsMultiPoint(int shapeType) {
    return shapeType == 8 || shapeType == 18 || shapeType == 28;
}
