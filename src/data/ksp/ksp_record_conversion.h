#pragma once
// Conversion of KSP records to the engine's geometries. Every geometry
// carries Z values (m_hasz set, m_hasm not): the format is three-dimensional
// and its M values are not shown.
//
// By the file's geometry type: points (1, 11, 21) give a KPoint for one
// vertex and a KMultiPoint for more; multipoints (8, 18, 28) a KMultiPoint;
// lines (3, 13, 23) a KPolyline with one part per record part; polygons
// (5, 15, 25) a KPolygon with one ring per record part. Other types, and
// records without vertices (the writer's records of features without
// geometry), give no geometry.

#include <memory>

#include "data/ksp/ksp_object.h"

class KGeometry;

// None also when memory for the geometry cannot be had.
std::unique_ptr<KGeometry> kspObjectToGeometry(const KSPObject& record);

// The record of a geometry as the writer stores it: one part per polyline
// part or polygon ring, one part holding the point or all the points of a
// multipoint, every part of type kPlainPartType. Z and M are 0 where the
// geometry carries none; the bounds are computed. A missing geometry gives a
// record without parts; a rectangle or an unknown kind gives none.
KSPObjectPtr kspObjectFromGeometry(const KGeometry* geometry, int recordId);
