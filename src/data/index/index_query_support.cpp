/*
 * Runs a filter against an open index in three steps: plan, search, then a row test of each
 * candidate in range. Plan and search share one indexList, which is asked about damage before a
 * candidate is used.
 */
#include "data/index/index_query_support.h"

#include "data/attribute_filter.h"
#include "data/index/btree_list_file.h"
#include "kcp/kdata.h"

bool KSearchAttributeIndex(FILE* indexFile, const KFeatureDataSet& dataSet,
                           const KAttributeFilter& filter, int recordCount,
                           const KIndexRowReader& readRow, std::vector<int>& records,
                           KIndexSearchProblem* problem) {
    if (!indexFile) return false;
    KBTreeListFile indexList(indexFile);
    int usable = 0;
    int exact = 1;
    filter.planIndex(&dataSet, &indexList, usable, exact);
    if (!usable) return false;
    std::vector<int> candidates;
    filter.searchIndex(&dataSet, &indexList, candidates);
    // A damaged index has no answer, not an empty one.
    if (indexList.isDamaged()) {
        if (problem) *problem = KIndexSearchProblem::Damaged;
        return false;
    }
    const std::size_t first = records.size();
    for (int record : candidates) {
        // A filter of the caller's own may list what the set does not hold.
        if (record < 0 || record >= recordCount) continue;
        const std::optional<std::vector<KRef<KData>>> row = readRow(record);
        if (!row || !filter.evaluateRow(&dataSet, &indexList, *row)) {
            // Misses are expected from an inexact plan and just dropped. Under an exact plan one
            // failing or unreadable row discards the whole answer.
            if (!exact) continue;
            // Keeps what the caller already had: 3 records on entry and 2 added here shrink from 5
            // back to 3.
            records.resize(first);
            if (problem) *problem = KIndexSearchProblem::Disagrees;
            return false;
        }
        records.push_back(record);
    }
    return true;
}
