#pragma once
// The attribute filter on OGR features. OGR records are not rows of engine
// values, so the driver walks the filter's tree itself (data/
// attribute_filter.h): an empty node passes, an inner node combines its
// children with AND or OR, and a leaf compares a field of the feature with
// the leaf's value text.
//
// A leaf is the condition every driver tests (data/index/field_condition.h,
// as written by the where parser) on the feature's field: integer and real
// fields take numbers, string fields quoted texts (their trailing blanks
// dropped first), with every operator, LIKE for texts only. A leaf fails
// when its field is not in the layer, is of another type, is a null number,
// or when its value text does not suit the field.

#include <ogr_api.h>

class KAttributeFilter;

// 1 when the feature passes the filter; an absent filter passes everything.
int evaluateOGRAttributeFilter(const KAttributeFilter* filter, OGRFeatureH feature);
