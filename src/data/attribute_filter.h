#pragma once
// KAttributeFilter: a condition on the attribute values of a record, passed
// to KFeatureDataSet::query by callers that bring their own filter class.
//
// A row is the record's values in field order; entries may be absent. The
// index operations let a filter answer from an attribute index file instead
// of testing every row; the base cannot use an index.
//
// A filter may also describe itself as a tree, for drivers that test their
// own records instead of rows of values (OGR): an empty node passes
// everything, an inner node combines its two children with AND (combine
// flag 1) or OR, and a leaf compares one field with a value text under an
// operator code. The base answers of the tree accessors are those of a leaf
// naming no field, which such drivers never match: a filter that only
// evaluates rows keeps no record there rather than every record.

#include <span>
#include <vector>

#include "kcp/kref.h"

class KBTreeListFile;
class KData;
class KFeatureDataSet;

enum KAttributeNodeKind { KATTRIBUTE_EMPTY = 0, KATTRIBUTE_LEAF = 1, KATTRIBUTE_INNER = 2 };

// Operator codes of a leaf: the field's value against the value text.
enum KAttributeOperator {
    KAO_Equal = 1,
    KAO_Greater = 2,
    KAO_Less = 3,
    KAO_NotEqual = 4,
    KAO_Like = 5,
    KAO_GreaterOrEqual = 21,
    KAO_LessOrEqual = 31
};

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

    // KATTRIBUTE_EMPTY, KATTRIBUTE_LEAF, or any other value for an inner
    // node. The base: a leaf.
    virtual int getNodeKind() const;
    // Inner node: child 0 or 1; an absent child sets no condition.
    virtual const KAttributeFilter* getChild(int which) const;
    // Inner node: 1 combines the children with AND, else OR.
    virtual int getCombine() const;
    // Leaf: the field's name (none in the base), a KAttributeOperator code
    // and the value text (strings are written in single quotes).
    virtual const char* getFieldName() const;
    virtual int getOperator() const;
    virtual const char* getValueText() const;
};
