#include "data/ogr/ogr_attribute_filter.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/attribute_filter.h"
#include "geometry/geometry_tolerance.h"
#include "kcp/kcp_text.h"

namespace {

// The answer of an ordering operator, given how the field compares with the
// value; false for any other operator.
bool orderingHolds(int op, bool equal, bool greater, bool less) {
    switch (op) {
        case KAO_Equal:
            return equal;
        case KAO_Greater:
            return greater;
        case KAO_Less:
            return less;
        case KAO_NotEqual:
            return !equal;
        case KAO_GreaterOrEqual:
            return greater || equal;
        case KAO_LessOrEqual:
            return less || equal;
        default:
            return false;
    }
}

bool isIntegerText(const char* text) {
    if (*text == '-') ++text;
    if (!*text) return false;
    for (; *text; ++text) {
        if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}

bool isRealText(const char* text) {
    if (*text == '-') ++text;
    bool digit = false;
    bool point = false;
    for (; *text; ++text) {
        if (std::isdigit(static_cast<unsigned char>(*text))) {
            digit = true;
        } else if (*text == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool testInteger(OGRFeatureH feature, int index, int op, const char* value) {
    if (!isIntegerText(value)) return false;
    // Read wide so that a value beyond the int range orders correctly
    // instead of wrapping.
    const long long wanted = std::strtoll(value, nullptr, 10);
    const long long field = OGR_F_GetFieldAsInteger(feature, index);
    return orderingHolds(op, field == wanted, field > wanted, field < wanted);
}

bool testReal(OGRFeatureH feature, int index, int op, const char* value) {
    if (!isRealText(value)) return false;
    const double wanted = KCPAtofLocale(value);
    const double field = OGR_F_GetFieldAsDouble(feature, index);
    return orderingHolds(op, geomEqual(field, wanted), geomGreater(field, wanted),
                         geomLess(field, wanted));
}

bool testString(OGRFeatureH feature, int index, int op, const char* value) {
    const std::size_t length = std::strlen(value);
    if (length < 2 || value[0] != '\'' || value[length - 1] != '\'') return false;
    const std::string wanted(value + 1, length - 2);
    const std::string field = KCPTrimRight(OGR_F_GetFieldAsString(feature, index));
    switch (op) {
        case KAO_Equal:
            return field == wanted;
        case KAO_NotEqual:
            return field != wanted;
        case KAO_Like:
            return KCPMatchLike(field.c_str(), wanted.c_str());
        default:
            return false;
    }
}

bool testLeaf(const KAttributeFilter& leaf, OGRFeatureH feature) {
    const char* name = leaf.getFieldName();
    const char* value = leaf.getValueText();
    if (!name || !value) return false;
    const int index = OGR_FD_GetFieldIndex(OGR_F_GetDefnRef(feature), name);
    if (index < 0) return false;
    const int op = leaf.getOperator();
    switch (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index))) {
        case OFTInteger:
            return testInteger(feature, index, op, value);
        case OFTReal:
            return testReal(feature, index, op, value);
        case OFTString:
            return testString(feature, index, op, value);
        default:
            return false;
    }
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
