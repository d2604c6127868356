#include "data/index/index_query_support.h"

#include "data/attribute_filter.h"
#include "data/index/btree_list_file.h"
#include "kcp/kdata.h"

bool KSearchAttributeIndex(FILE* indexFile, const KFeatureDataSet& dataSet,
                           const KAttributeFilter& filter, int recordCount,
                           const KIndexRowReader& readRow, std::vector<int>& records) {
    if (!indexFile) return false;
    KBTreeListFile indexList(indexFile);
    int usable = 0;
    int exact = 1;
    filter.planIndex(&dataSet, &indexList, usable, exact);
    if (!usable) return false;
    std::vector<int> candidates;
    filter.searchIndex(&dataSet, &indexList, candidates);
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
