#pragma once
// SHPObject: one shape record in memory, as read from a .shp file or built
// by SHPCreateObject before it is written.

#include <memory>
#include <vector>

#include "kcp/kcp_large_memory.h"

// Shape types of the published shapefile format.
enum {
    SHPT_NULL = 0,
    SHPT_POINT = 1,
    SHPT_ARC = 3,
    SHPT_POLYGON = 5,
    SHPT_MULTIPOINT = 8,
    SHPT_POINTZ = 11,
    SHPT_ARCZ = 13,
    SHPT_POLYGONZ = 15,
    SHPT_MULTIPOINTZ = 18,
    SHPT_POINTM = 21,
    SHPT_ARCM = 23,
    SHPT_POLYGONM = 25,
    SHPT_MULTIPOINTM = 28,
    SHPT_MULTIPATCH = 31
};

// Type families of the format.
bool SHPTypeIsPoint(int shapeType);
bool SHPTypeIsMultiPart(int shapeType);
bool SHPTypeIsMultiPoint(int shapeType);
bool SHPTypeHasZ(int shapeType);
bool SHPTypeHasM(int shapeType);

// Part type of every part that is not read from a multipatch record.
enum { SHPP_RING = 5 };

struct SHPObject;

// Builds a record of the given type from caller arrays (copied). partStarts
// may be null when partCount is 0; z and m may be null, and are only taken
// for the types that carry them. The caller owns the answer
// (SHPDestroyObject, or wrap it in an SHPObjectPtr at once).
SHPObject* SHPCreateObject(int shapeType, int partCount, const int* partStarts, int vertexCount,
                           const double* x, const double* y, const double* z, const double* m);

// Sets the eight bounds from the vertices; an object without vertices keeps
// its bounds.
void SHPComputeExtents(SHPObject* object);

// Frees the object; null is accepted.
void SHPDestroyObject(SHPObject* object);

struct SHPObject {
    int shape_type = SHPT_NULL;
    int shape_id = 0;

    int part_count = 0;
    KCPLargeVector<int> part_panstart;
    KCPLargeVector<int> part_pantype;

    // For every record with vertices all four arrays hold vertex_count
    // values; Z and M are zero where the record carries none.
    int vertex_count = 0;
    KCPLargeVector<double> arrx;
    KCPLargeVector<double> arry;
    KCPLargeVector<double> arrz;
    KCPLargeVector<double> arrm;

    double xmin = 0, ymin = 0, zmin = 0, mmin = 0;
    double xmax = 0, ymax = 0, zmax = 0, mmax = 0;

    int measure_used = 0;
};

struct SHPObjectDeleter {
    void operator()(SHPObject* object) const { SHPDestroyObject(object); }
};
using SHPObjectPtr = std::unique_ptr<SHPObject, SHPObjectDeleter>;
