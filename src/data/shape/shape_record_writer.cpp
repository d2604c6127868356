#include "data/shape/shape_record_writer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/shape/shape_data_set.h"
#include "geometry/shape_record_conversion.h"
#include "kcp/kdata.h"

namespace {

// The header bounds after a record is written: an empty file takes the
// record's own, otherwise they only grow. A record without vertices changes
// nothing.
void widenHeaderBounds(SHPInfo& shp, const SHPObject& record, bool fileWasEmpty) {
    if (record.vertex_count < 1) return;
    const double low[4] = {record.xmin, record.ymin, record.zmin, record.mmin};
    const double high[4] = {record.xmax, record.ymax, record.zmax, record.mmax};
    for (int axis = 0; axis < 4; ++axis) {
        shp.bounds_min[axis] = fileWasEmpty ? low[axis] : std::min(shp.bounds_min[axis], low[axis]);
        shp.bounds_max[axis] =
            fileWasEmpty ? high[axis] : std::max(shp.bounds_max[axis], high[axis]);
    }
}

bool isNumericField(char type) {
    return type == 'N' || type == 'F';
}

// The value a field takes: a number for a numeric field, the encoded text
// for a character field; none for an absent value or a value of the other
// kind.
std::optional<DBFValue> fieldValue(char type, const KData* value, const KShapeTextCodec& codec,
                                   std::string& encoded) {
    if (!value) return std::nullopt;
    if (isNumericField(type)) {
        if (value->getType() == KDT_Integer)
            return static_cast<double>(static_cast<const KDataInt*>(value)->getValue());
        if (value->getType() == KDT_Double)
            return static_cast<const KDataDouble*>(value)->getValue();
        return std::nullopt;
    }
    if (value->getType() != KDT_String) return std::nullopt;
    const char* text = static_cast<const KDataString*>(value)->getValue();
    if (!text) return std::nullopt;
    encoded = codec.encode(text);
    return std::string_view(encoded);
}

}  // namespace

int writeShapeGeometry(KShapeDataSet& dataSet, int index, const KGeometry* geometry) {
    if (!dataSet.openForWriting()) return -1;
    SHPInfo* shp = dataSet.getShapeHandle();
    SHPObjectPtr record = geometryToShapeObject(geometry, shp->shape_type);
    if (!record) return -1;
    const bool fileWasEmpty = shp->record_count == 0;
    const int written = SHPWriteObject(record.get(), shp, index);
    if (written < 0) return -1;
    widenHeaderBounds(*shp, *record, fileWasEmpty);
    SHPWriteHeader(shp);
    return written;
}

int writeShapeRow(KShapeDataSet& dataSet, int index, std::span<const KRef<KData>> row) {
    if (!dataSet.openForWriting()) return 0;
    return writeShapeRow(dataSet.getTableHandle(), dataSet.getTextCodec(), index, row);
}

int writeShapeRow(DBFInfo* dbf, const KShapeTextCodec& codec, int index,
                  std::span<const KRef<KData>> row) {
    if (index < 0 || index > dbf->record_count || dbf->field_count < 1) return 0;
    // Writing any field of the next record appends it; the first field makes
    // sure it exists even when no value below is written.
    if (index == dbf->record_count && !DBFWriteAttribute(dbf, std::nullopt, 0, index)) return 0;
    int whole = 1;
    for (int field = 0; field < dbf->field_count; ++field) {
        const char type = dbf->field_type[field];
        if (!isNumericField(type) && type != 'C') continue;
        const KData* value = field < static_cast<int>(row.size()) ? row[field].get() : nullptr;
        std::string encoded;
        const std::optional<DBFValue> written = fieldValue(type, value, codec, encoded);
        if (value && !written) whole = 0;
        if (!DBFWriteAttribute(dbf, written, field, index)) whole = 0;
    }
    DBFFlush(dbf);
    return whole;
}
