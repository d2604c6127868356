/*
 * Answers a tree of field conditions joined by AND or OR in two ways: evaluate tests one row, and
 * searchIndex gathers record numbers from the attribute indexes. Both get their leaf conditions
 * from leafCondition, so a leaf that cannot be understood passes nothing either way. A leaf
 * without an index stands for every record, which makes the search result a set of candidates that
 * may be too large; planIndex tells beforehand whether it will be exact. Damage found on the way
 * is marked on the index list and ends the whole search.
 */
#include "data/index/field_filter.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "data/feature_data_set.h"
#include "data/index/btree_list_file.h"
#include "data/index/btree_search.h"
#include "data/index/field_condition.h"
#include "kcp/kdata.h"

namespace {

// What a node of the filter leaves of the records: every record, or the
// listed ones (ascending, each once).
struct Candidates {
    // When this is set the records list is left empty and must not be read as "no records".
    bool everything = false;
    std::vector<int> records;
};

// None for an unknown field, an unknown operator or a value text that does not suit the field. The
// callers must all take that as "no record passes", or the index and the row test would disagree.
std::optional<KFieldCondition> leafCondition(const KFieldFilter& leaf,
                                             const KFeatureDataSet* dataSet) {
    const int field = dataSet ? dataSet->getFieldIndex(leaf.getFieldName()) : -1;
    if (field < 0) return std::nullopt;
    return KFieldCondition::make(leaf.getOperator(), dataSet->getFieldType(field),
                                 leaf.getValueText());
}

// The entry of the leaf's index: under the leaf's own spelling of the field
// name first, then under the data set's.
std::int32_t leafIndex(const KFieldFilter& leaf, const KFeatureDataSet* dataSet,
                       const KBTreeListFile& indexList) {
    const int field = dataSet->getFieldIndex(leaf.getFieldName());
    if (field < 0) return 0;
    if (std::int32_t entry = indexList.findIndex(leaf.getFieldName())) return entry;
    const char* name = dataSet->getFieldName(field);
    return name ? indexList.findIndex(name) : 0;
}

// True when searching this subtree gives just the matching records, with no need to test the rows
// again. The rule is cautious: an AND needs both sides exact, even where one side alone would
// already leave no records.
bool exactPlan(const KFieldFilter* node, const KFeatureDataSet* dataSet,
               const KBTreeListFile& indexList) {
    if (!node) return true;
    if (node->getNodeKind() == KATTRIBUTE_INNER)
        return exactPlan(node->getChild(0), dataSet, indexList) &&
               exactPlan(node->getChild(1), dataSet, indexList);
    // A leaf that can pass nothing is answered exactly by no record.
    return !leafCondition(*node, dataSet) || leafIndex(*node, dataSet, indexList) != 0;
}

// Merges two candidate sets; a flag of 1 is AND and any other value is OR. With {1,3,5} and
// {3,5,8}, AND gives {3,5} and OR gives {1,3,5,8}. Both merges need ascending input and produce
// ascending output without repeats, so results can be merged again further up the tree.
Candidates combine(int combineFlag, Candidates first, Candidates second) {
    const bool isAnd = combineFlag == 1;
    if (first.everything || second.everything) {
        if (!isAnd) return Candidates{true, {}};
        // AND with every record changes nothing, so the other side is the answer; it may hold
        // records that the unindexed side would reject.
        return first.everything ? second : first;
    }
    Candidates result;
    if (isAnd)
        std::set_intersection(first.records.begin(), first.records.end(), second.records.begin(),
                              second.records.end(), std::back_inserter(result.records));
    else
        std::set_union(first.records.begin(), first.records.end(), second.records.begin(),
                       second.records.end(), std::back_inserter(result.records));
    return result;
}

// None when an index is damaged; the index list is marked so, and whoever
// asked for the search decides what to tell and whether to scan instead.
std::optional<Candidates> searchLeaf(const KFieldFilter& leaf, const KFeatureDataSet* dataSet,
                                     const KBTreeListFile& indexList) {
    const std::optional<KFieldCondition> condition = leafCondition(leaf, dataSet);
    // An empty list, not "everything": this agrees with evaluate, which answers 0 for such a leaf.
    if (!condition) return Candidates{};
    const std::int32_t entry = leafIndex(leaf, dataSet, indexList);
    // Without an index nothing can be ruled out, so all records remain candidates.
    if (entry == 0) return Candidates{true, {}};
    Candidates found;
    if (!KBTreeSearch(indexList.getFile(), entry, *condition, found.records)) {
        indexList.markDamaged();
        return std::nullopt;
    }
    // The walk delivers records in tree order and may repeat them: 7, 2, 7 becomes 2, 7 here.
    // combine relies on this order, and so does the range test below, which looks only at the
    // first and last number.
    std::sort(found.records.begin(), found.records.end());
    found.records.erase(std::unique(found.records.begin(), found.records.end()),
                        found.records.end());
    const int recordCount = dataSet->getFeatureCount();
    if (!found.records.empty() &&
        (found.records.front() < 0 || found.records.back() >= recordCount)) {
        indexList.markDamaged();
        return std::nullopt;
    }
    return found;
}

std::optional<Candidates> search(const KFieldFilter* node, const KFeatureDataSet* dataSet,
                                 const KBTreeListFile& indexList) {
    // An absent child sets no condition, so it leaves every record, just as evaluate lets it pass.
    if (!node) return Candidates{true, {}};
    if (node->getNodeKind() != KATTRIBUTE_INNER) return searchLeaf(*node, dataSet, indexList);
    std::optional<Candidates> first = search(node->getChild(0), dataSet, indexList);
    // Damage on one side gives up the whole tree, even under OR, since a partial answer would miss
    // records.
    if (!first) return std::nullopt;
    std::optional<Candidates> second = search(node->getChild(1), dataSet, indexList);
    if (!second) return std::nullopt;
    return combine(node->getCombine(), std::move(*first), std::move(*second));
}

}  // namespace

std::unique_ptr<KFieldFilter> KFieldFilter::leaf(std::string fieldName, int op,
                                                 std::string valueText) {
    std::unique_ptr<KFieldFilter> node(new KFieldFilter);
    node->m_fieldName = std::move(fieldName);
    node->m_op = op;
    node->m_valueText = std::move(valueText);
    return node;
}

std::unique_ptr<KFieldFilter> KFieldFilter::inner(int combine, std::unique_ptr<KFieldFilter> first,
                                                  std::unique_ptr<KFieldFilter> second) {
    std::unique_ptr<KFieldFilter> node(new KFieldFilter);
    node->m_kind = KATTRIBUTE_INNER;
    node->m_combine = combine;
    node->m_children[0] = std::move(first);
    node->m_children[1] = std::move(second);
    return node;
}

const KFieldFilter* KFieldFilter::getChild(int which) const {
    return which == 0 || which == 1 ? m_children[which].get() : nullptr;
}

int KFieldFilter::evaluate(const KFeatureDataSet* dataSet, std::span<const KRef<KData>> row) const {
    if (m_kind == KATTRIBUTE_INNER) {
        // An absent child sets no condition.
        const bool first = !m_children[0] || m_children[0]->evaluate(dataSet, row);
        // AND is settled by a failing first child and OR by a passing one; otherwise the second
        // child alone decides. Under OR an absent child therefore lets every row pass.
        if (m_combine == 1 && !first) return 0;
        if (m_combine != 1 && first) return 1;
        return !m_children[1] || m_children[1]->evaluate(dataSet, row);
    }
    const std::optional<KFieldCondition> condition = leafCondition(*this, dataSet);
    if (!condition) return 0;
    // The field is known here, because leafCondition gives none for a negative index. A row
    // shorter than the field list fails the leaf.
    const auto field = static_cast<std::size_t>(dataSet->getFieldIndex(m_fieldName.c_str()));
    return field < row.size() && condition->test(row[field].get()) ? 1 : 0;
}

// Exact is also 1 when no index can be used, so it says something about a search only together
// with usable.
void KFieldFilter::planIndex(const KFeatureDataSet* dataSet, KBTreeListFile* indexList, int& usable,
                             int& exact) const {
    usable = dataSet && indexList ? 1 : 0;
    exact = !usable || exactPlan(this, dataSet, *indexList) ? 1 : 0;
}

int KFieldFilter::searchIndex(const KFeatureDataSet* dataSet, KBTreeListFile* indexList,
                              std::vector<int>& records) const {
    records.clear();
    if (!dataSet || !indexList) return 0;
    std::optional<Candidates> found = search(this, dataSet, *indexList);
    // Damage and an empty result both return 0; the damage mark on the index list is what tells
    // them apart.
    if (!found) return 0;
    if (found->everything) {
        // The unrestricted case is written out as 0 to count - 1, so callers get a plain list
        // either way; a negative count gives an empty one.
        records.resize(std::max(0, dataSet->getFeatureCount()));
        for (std::size_t i = 0; i < records.size(); ++i) records[i] = static_cast<int>(i);
    } else {
        records = std::move(found->records);
    }
    return static_cast<int>(records.size());
}
