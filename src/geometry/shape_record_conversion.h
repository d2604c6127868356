#pragma once
// Conversion between shape records (the in-memory records of the shapefile
// reader) and the engine's geometries.
//
// Shape types map onto geometries by family: points (1, 11, 21) become a
// KPoint, arcs (3, 13, 23) a KPolyline, polygons (5, 15, 25) a KPolygon and
// multipoints (8, 18, 28) a KMultiPoint. A type with Z carries M as well, so
// its geometry has both flags; a type with M has m_hasm alone. Null records,
// multipatches and unknown types have no geometry.

#include <memory>

#include "data/shapefile/shape_file.h"
#include "data/shapefile/shape_object.h"

class KGeometry;

// The geometry of a shape record; none for the types above that have no
// geometry, and for a record whose part starts do not fit its vertices.
std::unique_ptr<KGeometry> shapeObjectToGeometry(const SHPObject& record);

// Reads record index of the shape file, converts it and frees the record.
// None when the record cannot be read or has no geometry.
std::unique_ptr<KGeometry> shapeRecordToGeometry(SHPInfo* shp, int index);

// A record of the given shape type (the type of the file it is written to)
// holding the geometry's vertices; its bounds and part types are filled by
// SHPCreateObject. A missing geometry gives a null record (type 0, no
// vertices); a rectangle, or any geometry of another kind, gives none.
SHPObjectPtr geometryToShapeObject(const KGeometry* geometry, int shapeType);
