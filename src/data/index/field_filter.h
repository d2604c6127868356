#pragma once
// KFieldFilter: an attribute filter made of "field operator value" leaves
// (field_condition.h) combined by AND and OR nodes.
//
// The filter answers queries from an attribute index file when one is
// open: each leaf whose field has an index is answered by a walk of its
// B-trees (btree_search.h), AND intersects and OR unites the answers. A
// leaf without an index stands for every record; the answer is then a set
// of candidates that the data set tests row by row (the plan is not
// exact). A damaged index fails the search with an error.
//
// A leaf names its field as the data set does (getFieldIndex); its index is
// the entry of that exact name, else the entry of the data set's own name
// for the field.

#include <memory>
#include <string>

#include "data/attribute_filter.h"

class KFieldFilter : public KAttributeFilter {
public:
    // A leaf: the field compared by the operator (KAttributeOperator) with the
    // value text (a number, or a text in single quotes).
    static std::unique_ptr<KFieldFilter> leaf(std::string fieldName, int op, std::string valueText);
    // An inner node: combine 1 is AND, anything else OR.
    static std::unique_ptr<KFieldFilter> inner(int combine, std::unique_ptr<KFieldFilter> first,
                                               std::unique_ptr<KFieldFilter> second);

    // A leaf passes when its field exists in the data set, the value text
    // suits the field's type and the record's value passes the condition.
    int evaluate(const KFeatureDataSet* dataSet, std::span<const KRef<KData>> row) const override;
    // Usable whenever there is an index file; exact when every leaf is
    // answered by an index (or can pass no record at all).
    void planIndex(const KFeatureDataSet* dataSet, KBTreeListFile* indexList, int& usable,
                   int& exact) const override;
    // The candidate record numbers in ascending order; 0 candidates and an
    // error when an index is damaged or lists a record the set lacks.
    int searchIndex(const KFeatureDataSet* dataSet, KBTreeListFile* indexList,
                    std::vector<int>& records) const override;

    // KATTRIBUTE_LEAF or KATTRIBUTE_INNER.
    int getNodeKind() const override { return m_kind; }
    const KFieldFilter* getChild(int which) const override;
    int getCombine() const override { return m_combine; }
    const char* getFieldName() const override { return m_fieldName.c_str(); }
    int getOperator() const override { return m_op; }
    // As written in the where clause: texts keep their quotes.
    const char* getValueText() const override { return m_valueText.c_str(); }

private:
    KFieldFilter() = default;

    int m_kind = KATTRIBUTE_LEAF;
    int m_combine = 0;
    std::unique_ptr<KFieldFilter> m_children[2];
    std::string m_fieldName;
    int m_op = 0;
    std::string m_valueText;
};
