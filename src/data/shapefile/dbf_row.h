#pragma once
// A table record as attribute values.
//
// Values follow the field kind (DBFGetFieldInfo): strings without their
// trailing blanks (the first character always stays, so a blank field
// gives one blank) as KDataString; integers truncated to int as KDataInt;
// doubles as KDataDouble (numbers that cannot be read give 0); logical
// fields, and numeric fields that hold no number (blank or '*'), give no
// value.

#include <optional>
#include <vector>

#include "data/shapefile/dbf_file.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"

// One value per field, an empty entry for a logical field. None when the
// record is out of range or cannot be read.
std::optional<std::vector<KRef<KData>>> DBFReadRow(DBFInfo* dbf, int record);

// The value of one field, owned by the caller (wrap it in a KRef at once).
// Null when the record or field is out of range, the record cannot be read,
// the field is logical or it holds no number.
KData* DBFReadValue(DBFInfo* dbf, int field, int record);
