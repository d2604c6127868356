#pragma once
// Turning .shp record bytes into an SHPObject and back.

#include <vector>

#include "data/shapefile/shape_object.h"

namespace shape_record {

// Decodes record index from its bytes (8-byte record header included) into
// object, whose arrays are reused (their room only grows). The object must
// be new or left as the previous decodeInto made it (its Z and M values are
// trusted to be zero where that record had none). False when the record is
// refused, the object then holding nothing to be used; refusals the format
// reader names are written to the "SHPReadObject" trace. Without withZM
// only x and y are read (points excepted): the x and y arrays may be
// longer than the vertices, Z and M arrays are left as they are, and the
// object must then only ever be decoded that way.
bool decodeInto(const unsigned char* record, int size, int index, SHPObject& object,
                bool withZM = true);

// Assembles the whole record (header included) for record index into out.
// False when the object's type cannot be written or its arrays are shorter
// than its counts say.
bool encode(const SHPObject& object, int index, std::vector<unsigned char>& out);

}  // namespace shape_record
