#include "data/index/index_query_support.h"

#include "data/attribute_filter.h"
#include "data/index/btree_list_file.h"
#include "kcp/kdata.h"

bool KSearchAttributeIndex(FILE* indexFile, const KFeatureDataSet& dataSet,
                           const KAttributeFilter& filter, int recordCount,
                           const KIndexRowReader& readRow, std::vector<int>& records,
                           bool* damaged) {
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
        if (damaged) *damaged = true;
        return false;
    }
    for (int record : candidates) {
        // A filter of the caller's own may list what the set does not hold.
        if (record < 0 || record >= recordCount) continue;
        if (!exact) {
            const std::optional<std::vector<KRef<KData>>> row = readRow(record);
            if (!row || !filter.evaluateRow(&dataSet, &indexList, *row)) continue;
        }
        records.push_back(record);
    }
    return true;
}
