#pragma once
// KSPObject: one KSP record in memory, the counterpart of SHPObject: read
// from a geometry file by KSPReadObject, or filled by the writer.

#include <memory>
#include <vector>

struct KSPObject {
    // The geometry type of the file (the shapefile shape type codes).
    int shape_type = 0;
    int record_id = 0;

    int part_count = 0;
    // First vertex of each part, and its part type.
    std::vector<int> part_start;
    std::vector<int> part_type;

    // All five arrays hold vertex_count entries. A flag is read and kept for
    // the vertices of flagged parts, and is 0 for the others.
    int vertex_count = 0;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> z;
    std::vector<double> m;
    std::vector<unsigned char> flag;

    // Minimum x, y, z, then maximum x, y, z.
    double bounds[6] = {0, 0, 0, 0, 0, 0};
};

using KSPObjectPtr = std::unique_ptr<KSPObject>;

// The number of vertices of part i.
int KSPPartVertexCount(const KSPObject& object, int part);

// Sets the six bounds from the vertices; an object without vertices gets
// zero bounds.
void KSPComputeBounds(KSPObject& object);

// Type families of the geometry file's type code.
bool KSPTypeIsPoint(int shapeType);
bool KSPTypeIsLine(int shapeType);
bool KSPTypeIsPolygon(int shapeType);
bool KSPTypeIsMultiPoint(int shapeType);
