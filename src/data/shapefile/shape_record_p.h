#pragma once
// Turning .shp record bytes into an SHPObject and back.

#include <vector>

#include "data/shapefile/shape_object.h"

namespace shape_record {

// Builds the object of record index from its bytes (8-byte record header
// included). Null when the record is refused; refusals the format reader
// names are written to the "SHPReadObject" trace. The caller owns the
// answer.
SHPObject* decode(const unsigned char* record, int size, int index);

// Assembles the whole record (header included) for record index into out.
// False when the object's type cannot be written or its arrays are shorter
// than its counts say.
bool encode(const SHPObject& object, int index, std::vector<unsigned char>& out);

}  // namespace shape_record
