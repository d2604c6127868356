#pragma once
// The engine value of one field of an OGR feature: an integer field gives a
// KDataInt, a real field a KDataDouble, a string field a KDataString (as
// OGR_F_GetFieldAsString reads it, blanks kept); any other field, and an
// index out of range, give none.

#include <ogr_api.h>

class KData;

// A new value owned by the caller, or none.
KData* convertOGRField(OGRFeatureH feature, int index);
