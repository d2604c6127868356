// What a field filter keeps, by field type and operator, on a table made
// for the purpose; and how it plans and answers index searches.

#include "data/index/field_filter.h"

#include <gtest/gtest.h>

#include "data/index/btree_list_file.h"
#include "data/index/field_condition.h"
#include "data/index/where_parser.h"
#include "data/shapefile/dbf_row.h"
#include "index_test_support.h"
#include "kcp/kcp_error.h"

namespace {

// ID integer, VALUE double, NAME text, FLAG logical.
class SmallTable {
public:
    SmallTable() {
        table.reset(DBFCreate(folder.file("small")));
        DBFAddField(table.get(), "ID", 'N', 6, 0);
        DBFAddField(table.get(), "VALUE", 'F', 12, 3);
        DBFAddField(table.get(), "NAME", 'C', 20, 0);
        DBFAddField(table.get(), "FLAG", 'L', 1, 0);
        const struct {
            double id, value;
            const char* name;
        } rows[] = {{1, 0.5, "Alpha"},
                    {-3, 2.25, "beta"},
                    {10, -1, "O'Hara"},
                    {7, 100, "\xc3\x89lan"},
                    {0, 0, ""}};
        for (int record = 0; record < 5; ++record) {
            DBFWriteAttribute(table.get(), rows[record].id, 0, record);
            DBFWriteAttribute(table.get(), rows[record].value, 1, record);
            DBFWriteAttribute(table.get(), std::string_view(rows[record].name), 2, record);
            DBFWriteAttribute(table.get(), std::string_view("T"), 3, record);
        }
        dataSet = std::make_unique<KTableDataSet>(table.get());
    }

    std::vector<int> passing(const KFieldFilter& filter) {
        std::vector<int> records;
        for (int record = 0; record < table->record_count; ++record) {
            const auto row = DBFReadRow(table.get(), record);
            if (row && filter.evaluate(dataSet.get(), *row)) records.push_back(record);
        }
        return records;
    }

    ScratchFolder folder;
    DBFInfoPtr table;
    std::unique_ptr<KTableDataSet> dataSet;
};

struct FilterCase {
    const char* where;
    std::vector<int> records;
};

void PrintTo(const FilterCase& filterCase, std::ostream* out) {
    *out << filterCase.where;
}

class FieldFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FieldFilterTest, KeepsTheRecordsThatPass) {
    SmallTable small;
    std::string error;
    const std::unique_ptr<KFieldFilter> filter = KParseWhereClause(GetParam().where, error);
    ASSERT_TRUE(filter) << error;
    EXPECT_EQ(small.passing(*filter), GetParam().records);
}

const FilterCase kFilters[] = {
    // Numbers compare as doubles whatever the field's type.
    {"ID = 10", {2}},
    {"ID = 10.0", {2}},
    {"ID = 10.5", {}},
    {"ID > 0.5", {0, 2, 3}},
    {"ID < 0", {1}},
    {"ID <= 0", {1, 4}},
    {"ID >= -3", {0, 1, 2, 3, 4}},
    {"ID <> 10", {0, 1, 3, 4}},
    {"VALUE = 0.5", {0}},
    {"VALUE = .5", {0}},
    {"VALUE >= 2.25", {1, 3}},
    {"VALUE > 2.25", {3}},
    {"VALUE < 0", {2}},
    // Texts compare byte by byte, as the record holds them: a blank field
    // keeps one blank.
    {"NAME = 'Alpha'", {0}},
    {"NAME = 'alpha'", {}},
    {"NAME = 'O''Hara'", {2}},
    {"NAME = ' '", {4}},
    {"NAME < 'a'", {0, 2, 4}},
    {"NAME > 'beta'", {3}},
    {"NAME LIKE 'A%'", {0}},
    {"NAME LIKE 'a%'", {0}},
    {"NAME LIKE '%A'", {0, 1, 2}},
    {"NAME LIKE '_lan'", {3}},
    {"NAME LIKE 'o''%'", {2}},
    // Values that do not suit the field, and fields that cannot be
    // compared, keep nothing.
    {"ID = '10'", {}},
    {"NAME = 5", {}},
    {"ID LIKE '1%'", {}},
    {"FLAG = 'T'", {}},
    {"MISSING = 1", {}},
    // Field names as the data set matches them.
    {"id = 7", {3}},
    // AND binds before OR.
    {"ID = 10 OR NAME = 'beta'", {1, 2}},
    {"ID >= 0 AND VALUE < 1", {0, 2, 4}},
    {"ID = 1 OR ID = 7 AND VALUE < 1", {0}},
    {"(ID = 1 OR ID = 7) AND VALUE > 1", {3}},
};

INSTANTIATE_TEST_SUITE_P(Filters, FieldFilterTest, ::testing::ValuesIn(kFilters));

// A filter names its field the way a user types it; the index is found
// under that exact name or under the data set's name for the field.
TEST(FieldFilterPlanTest, FindsTheIndexUnderEitherName) {
    SmallTable small;
    KIndexFile indexFile;
    ASSERT_EQ(
        buildAttributeIndex(indexFile, small.folder.file("small.kai"), "ID",
                            small.table->record_count, tableValueReader(small.table.get(), 0)),
        1);
    ASSERT_EQ(
        buildAttributeIndex(indexFile, small.folder.file("small.kai"), "name",
                            small.table->record_count, tableValueReader(small.table.get(), 2)),
        1);
    KBTreeListFile indexList(indexFile.get());
    const struct {
        const char* where;
        int exact;
        std::vector<int> candidates;
    } plans[] = {
        {"id = 7", 1, {3}},
        {"name = 'beta'", 1, {1}},
        // "NAME" is neither the name of the entry nor the set's own name
        // matches "name": the leaf has no index.
        {"NAME = 'beta'", 0, {0, 1, 2, 3, 4}},
        {"VALUE > 1 AND ID > 5", 0, {2, 3}},
        {"VALUE > 1 OR ID > 5", 0, {0, 1, 2, 3, 4}},
        // A leaf that can keep nothing is answered exactly.
        {"MISSING = 1 OR ID = 1", 1, {0}},
    };
    for (const auto& plan : plans) {
        std::string error;
        const std::unique_ptr<KFieldFilter> filter = KParseWhereClause(plan.where, error);
        ASSERT_TRUE(filter) << error;
        int usable = 0, exact = 0;
        filter->planIndex(small.dataSet.get(), &indexList, usable, exact);
        EXPECT_EQ(usable, 1) << plan.where;
        EXPECT_EQ(exact, plan.exact) << plan.where;
        std::vector<int> candidates;
        EXPECT_EQ(filter->searchIndex(small.dataSet.get(), &indexList, candidates),
                  static_cast<int>(plan.candidates.size()));
        EXPECT_EQ(candidates, plan.candidates) << plan.where;
    }
}

TEST(FieldFilterPlanTest, WithoutIndexFileTheIndexIsNotUsable) {
    SmallTable small;
    const std::unique_ptr<KFieldFilter> filter = KFieldFilter::leaf("ID", KAO_Equal, "1");
    int usable = 1, exact = 0;
    filter->planIndex(small.dataSet.get(), nullptr, usable, exact);
    EXPECT_EQ(usable, 0);
    EXPECT_EQ(exact, 1);
    std::vector<int> candidates{7};
    EXPECT_EQ(filter->searchIndex(small.dataSet.get(), nullptr, candidates), 0);
    EXPECT_TRUE(candidates.empty());
}

TEST(FieldFilterTreeTest, AbsentChildSetsNoCondition) {
    SmallTable small;
    const std::unique_ptr<KFieldFilter> both =
        KFieldFilter::inner(1, KFieldFilter::leaf("ID", KAO_Greater, "5"), nullptr);
    EXPECT_EQ(small.passing(*both), (std::vector<int>{2, 3}));
    const std::unique_ptr<KFieldFilter> either =
        KFieldFilter::inner(0, nullptr, KFieldFilter::leaf("ID", KAO_Greater, "5"));
    EXPECT_EQ(small.passing(*either), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(both->getChild(2), nullptr);
}

}  // namespace
