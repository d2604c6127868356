#pragma once
// KAttributeFilter: a condition on the attribute values of a record, passed
// to KFeatureDataSet::query by callers that bring their own filter class.
//
// A row is the record's values in field order; entries may be absent. The
// index operations let a filter answer from an attribute index file instead
// of testing every row; the base cannot use an index.

#include <span>
#include <vector>

#include "kcp/kref.h"

class KBTreeListFile;
class KData;
class KFeatureDataSet;

class KAttributeFilter {
public:
    virtual ~KAttributeFilter() = default;

    // 1 keeps the record.
    virtual int evaluate(const KFeatureDataSet* dataSet,
                         std::span<const KRef<KData>> row) const = 0;
    // Whether the index can answer the filter (usable) and whether its answer
    // needs no further test (exact). The base: not usable, exact.
    virtual void planIndex(const KFeatureDataSet* dataSet, KBTreeListFile* indexList, int& usable,
                           int& exact) const;
    // The candidate record numbers the index gives; answers their count.
    // The base finds none.
    virtual int searchIndex(const KFeatureDataSet* dataSet, KBTreeListFile* indexList,
                            std::vector<int>& records) const;
    // The per-record test when the index answer is not exact. The base
    // evaluates the row.
    virtual int evaluateRow(const KFeatureDataSet* dataSet, KBTreeListFile* indexList,
                            std::span<const KRef<KData>> row) const;
};
