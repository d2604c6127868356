/*
 * Runs the attribute index code over a file made from fuzz bytes: lists the indexes, searches
 * them, then builds a new index in the same file and searches that. The records found are thrown
 * away; the outcome keeps how many searches ran and how many failed. A quiet error handler covers
 * the whole run, and as no return lies between push and pop, the two stay paired.
 */
#include "index_fuzz_harness.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/index/attribute_index.h"
#include "data/index/btree_list_file.h"
#include "data/index/btree_search.h"
#include "data/index/field_condition.h"
#include "fuzz_scratch.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"

namespace {

// The number of indexes comes from the input, so this caps the searches one run can make.
constexpr int kSearchedIndexes = 8;

std::string inputPath() {
    return fuzzScratchFolder() + "/input.kai";
}

// Every condition the filters can ask of an index, for keys of each type.
std::vector<KFieldCondition> allConditions() {
    std::vector<KFieldCondition> conditions;
    const struct {
        int type;
        const char* value;
    } values[] = {{KDT_Integer, "7"}, {KDT_Double, "-0.5"}, {KDT_String, "'m'"}};
    for (const auto& value : values) {
        // Seven operators for three types give up to 21 conditions, and the pattern added after
        // the loop makes 22. A combination that make() turns down is left out.
        for (int op : {KAO_Equal, KAO_Greater, KAO_Less, KAO_NotEqual, KAO_Like, KAO_GreaterOrEqual,
                       KAO_LessOrEqual}) {
            if (auto condition = KFieldCondition::make(op, value.type, value.value))
                conditions.push_back(*condition);
        }
    }
    if (auto like = KFieldCondition::make(KAO_Like, KDT_String, "'%a_%'"))
        conditions.push_back(*like);
    return conditions;
}

void searchIndex(FILE* file, std::int32_t entry, IndexFuzzOutcome& outcome) {
    // Built on the first search and kept, since the conditions do not depend on the input.
    static const std::vector<KFieldCondition> conditions = allConditions();
    for (const KFieldCondition& condition : conditions) {
        std::vector<int> records;
        ++outcome.searches;
        if (!KBTreeSearch(file, entry, condition, records)) ++outcome.searchesFailed;
    }
}

}  // namespace

IndexFuzzOutcome fuzzIndexFile(const std::uint8_t* data, std::size_t size) {
    IndexFuzzOutcome outcome;
    KCPPushErrorHandler(KCPQuietErrorHandler);
    fuzzWriteFile(inputPath(), data, size);
    KIndexFile file = openAttributeIndexFile(inputPath());
    if (file) {
        const std::vector<std::int32_t> entries = KBTreeListFile(file.get()).getIndexOffsets();
        outcome.indexes = static_cast<int>(entries.size());
        hasAttributeIndex(file.get(), "NAME");
        listAttributeIndexes(file.get());
        for (std::size_t i = 0; i < entries.size() && i < kSearchedIndexes; ++i)
            searchIndex(file.get(), entries[i], outcome);
        // Keys run 0, 7, 3, 10, 6 and so on, repeating every 11 records. Records 0 to 39 therefore
        // share 11 keys, with key 7, the integer searched for, at records 1, 12, 23 and 34.
        const KIndexValueReader values = [](int record) -> KData* {
            return new KDataInt(record * 7 % 11);
        };
        outcome.built = buildAttributeIndex(file, inputPath(), "FUZZ", 40, values) == 1;
        if (outcome.built) {
            searchIndex(file.get(), KBTreeListFile(file.get()).findIndex("FUZZ"), outcome);
        }
    }
    KCPPopErrorHandler();
    return outcome;
}
