#pragma once
// The attribute filter on OGR features. OGR records are not rows of engine
// values, so the driver walks the filter's tree itself (data/
// attribute_filter.h): an empty node passes, an inner node combines its
// children with AND or OR, and a leaf compares a field of the feature with
// the leaf's value text.
//
// A leaf fails when its field is not in the layer, when its value text is
// not written for the field's type, or for an operator the type does not
// take:
// - integer fields: the text is digits with an optional leading minus;
//   operators equal, greater, less, not equal, greater or equal, less or
//   equal;
// - real fields: digits with at most one leading minus and one point; the
//   same operators, equal meaning within 1e-13;
// - string fields: the text is enclosed in single quotes; equal and not
//   equal compare bytes, like is the SQL LIKE of KCPMatchLike ("%" any run,
//   "_" any one character, letters without regard to case); the field's
//   trailing blanks are dropped first;
// - fields of any other type fail.

#include <ogr_api.h>

class KAttributeFilter;

// 1 when the feature passes the filter; an absent filter passes everything.
int evaluateOGRAttributeFilter(const KAttributeFilter* filter, OGRFeatureH feature);
