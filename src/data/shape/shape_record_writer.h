#pragma once
// Writing features into the files of an open shape data set (opened for
// writing first), as the save of an edit session does: a geometry becomes a shape record of the
// file's shape type, and attribute values go into the table with their texts encoded for it
// (KShapeTextCodec).

#include <span>

#include "kcp/kref.h"

class KData;
class KGeometry;
class KShapeDataSet;
class KShapeTextCodec;
struct DBFInfo;

// Writes the geometry (none writes a null record) as record index of the
// shape file; -1 or the record count appends. The header bounds grow to
// take the record in (an empty file takes the record's bounds) and both
// headers are rewritten. Answers the index written, or -1 when the geometry
// has no record form or cannot be written.
int writeShapeGeometry(KShapeDataSet& dataSet, int index, const KGeometry* geometry);

// Writes the values, in field order, into table record index; the record
// count appends. Character fields take texts, numeric fields numbers;
// absent values, and values of the other kind, leave the field empty;
// fields of other types are left as they are. Answers 1 when every value
// was written whole, 0 when one was cut or refused, or the record is out of
// range.
int writeShapeRow(KShapeDataSet& dataSet, int index, std::span<const KRef<KData>> row);
// The same into any table, texts encoded with the given codec.
int writeShapeRow(DBFInfo* dbf, const KShapeTextCodec& codec, int index,
                  std::span<const KRef<KData>> row);
