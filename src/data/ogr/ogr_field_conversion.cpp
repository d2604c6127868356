/*
 * Converts one OGR field by its declared type, giving none where the engine has no matching value.
 */
#include "data/ogr/ogr_field_conversion.h"

#include "kcp/kdata.h"

KData* convertOGRField(OGRFeatureH feature, int index) {
    if (!feature || index < 0 || index >= OGR_F_GetFieldCount(feature)) return nullptr;
    const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index));
    // An unknown number is no value, not 0.
    if ((type == OFTInteger || type == OFTReal) && !OGR_F_IsFieldSetAndNotNull(feature, index))
        return nullptr;
    switch (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index))) {
        case OFTInteger:
            return new KDataInt(OGR_F_GetFieldAsInteger(feature, index));
        case OFTReal:
            return new KDataDouble(OGR_F_GetFieldAsDouble(feature, index));
        case OFTString:
            // An unset or null string field passes the check above, which covers numbers only; OGR
            // reads it as empty text, so it still gives a KDataString.
            return new KDataString(OGR_F_GetFieldAsString(feature, index));
        default:
            return nullptr;
    }
}
