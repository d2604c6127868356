#include "data/ogr/ogr_attribute_filter.h"

#include <optional>

#include "data/attribute_filter.h"
#include "data/index/field_condition.h"
#include "data/ogr/ogr_field_conversion.h"
#include "kcp/kcp_text.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"

namespace {

// The engine's type code of an OGR field: 1 integer, 2 double, 3 text; 0
// for the types the engine does not read.
int fieldTypeCode(OGRFieldType type) {
    switch (type) {
        case OFTInteger:
            return KDT_Integer;
        case OFTReal:
            return KDT_Double;
        case OFTString:
            return KDT_String;
        default:
            return 0;
    }
}

// The field's value as the condition sees it: texts without their trailing
// blanks, as the shape driver reads them; none for a null number.
KData* leafValue(OGRFeatureH feature, int index, int typeCode) {
    if (typeCode != KDT_String) return convertOGRField(feature, index);
    return new KDataString(KCPTrimRight(OGR_F_GetFieldAsString(feature, index)).c_str());
}

// The leaf's condition (the one every driver tests, field_condition.h) on
// the feature's field.
bool testLeaf(const KAttributeFilter& leaf, OGRFeatureH feature) {
    const char* name = leaf.getFieldName();
    const char* value = leaf.getValueText();
    if (!name || !value) return false;
    const int index = OGR_FD_GetFieldIndex(OGR_F_GetDefnRef(feature), name);
    if (index < 0) return false;
    const int typeCode = fieldTypeCode(OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index)));
    const std::optional<KFieldCondition> condition =
        KFieldCondition::make(leaf.getOperator(), typeCode, value);
    if (!condition) return false;
    KRef<KData> fieldValue(leafValue(feature, index, typeCode));
    return condition->test(fieldValue.get());
}

}  // namespace

int evaluateOGRAttributeFilter(const KAttributeFilter* filter, OGRFeatureH feature) {
    if (!filter) return 1;
    switch (filter->getNodeKind()) {
        case KATTRIBUTE_EMPTY:
            return 1;
        case KATTRIBUTE_LEAF:
            return testLeaf(*filter, feature) ? 1 : 0;
        default:
            break;
    }
    const int first = evaluateOGRAttributeFilter(filter->getChild(0), feature);
    if (filter->getCombine() == 1) {
        return first && evaluateOGRAttributeFilter(filter->getChild(1), feature) ? 1 : 0;
    }
    return first || evaluateOGRAttributeFilter(filter->getChild(1), feature) ? 1 : 0;
}
