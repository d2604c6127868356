/*
 * Default answers for a filter that supplies only evaluate: the index path offers no candidates,
 * and the row test passes straight to evaluate without looking at the index list.
 */
#include "data/attribute_filter.h"

void KAttributeFilter::planIndex(const KFeatureDataSet*, KBTreeListFile*, int& usable,
                                 int& exact) const {
    // Both outputs are written on every call, so the caller's earlier values never survive.
    usable = 0;
    exact = 1;
}

int KAttributeFilter::searchIndex(const KFeatureDataSet*, KBTreeListFile*,
                                  std::vector<int>& records) const {
    records.clear();
    return 0;
}

int KAttributeFilter::evaluateRow(const KFeatureDataSet* dataSet, KBTreeListFile*,
                                  std::span<const KRef<KData>> row) const {
    // A virtual call, so a derived filter that overrides evaluate changes this test as well.
    return evaluate(dataSet, row);
}

int KAttributeFilter::getNodeKind() const {
    return KATTRIBUTE_LEAF;
}

const KAttributeFilter* KAttributeFilter::getChild(int) const {
    return nullptr;
}

int KAttributeFilter::getCombine() const {
    return 1;
}

const char* KAttributeFilter::getFieldName() const {
    return nullptr;
}

int KAttributeFilter::getOperator() const {
    return 0;
}

const char* KAttributeFilter::getValueText() const {
    return nullptr;
}
