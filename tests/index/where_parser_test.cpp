// Reading where clauses into filter trees.

#include "data/index/where_parser.h"

#include <gtest/gtest.h>

#include "data/index/field_condition.h"

namespace {

// Gives the canonical spelling whatever the clause used, so "NAME like 'c%'" is expected back as
// "NAME LIKE 'c%'". An operator outside the seven cases becomes "?", which no expected tree
// contains, so it shows up as a failed comparison.
const char* operatorText(int op) {
    switch (op) {
        case KAO_Equal:
            return "=";
        case KAO_Greater:
            return ">";
        case KAO_Less:
            return "<";
        case KAO_NotEqual:
            return "<>";
        case KAO_Like:
            return "LIKE";
        case KAO_GreaterOrEqual:
            return ">=";
        case KAO_LessOrEqual:
            return "<=";
        default:
            return "?";
    }
}

// The tree written back with every inner node in parentheses.
std::string describe(const KFieldFilter* node) {
    // A null node becomes text instead of a crash, so a failed parse or a missing child appears in
    // the failure message as "none".
    if (!node) return "none";
    if (node->getNodeKind() == KATTRIBUTE_INNER) {
        std::string text("(");
        // The recursion goes as deep as the tree itself, so this is used on short clauses only. A
        // combine value of 1 is written as AND and any other value as OR.
        text.append(describe(node->getChild(0)))
            .append(node->getCombine() == 1 ? " AND " : " OR ")
            .append(describe(node->getChild(1)))
            .append(")");
        return text;
    }
    // The value is compared exactly as the node returns it: quotes and doubled quotes stay in
    // place, and ".5" or "3." is not rewritten as another number.
    return std::string(node->getFieldName()) + " " + operatorText(node->getOperator()) + " " +
           node->getValueText();
}

struct ClauseCase {
    const char* clause;
    const char* tree;
};

class WhereClauseTest : public ::testing::TestWithParam<ClauseCase> {};

TEST_P(WhereClauseTest, ReadsTheTree) {
    std::string error;
    const std::unique_ptr<KFieldFilter> filter = KParseWhereClause(GetParam().clause, error);
    // Stops here on a failed parse and prints the parser's own message, since a tree of "none"
    // would say less.
    ASSERT_TRUE(filter) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(describe(filter.get()), GetParam().tree);
}

// The rows fix the grammar: AND binds tighter than OR, equal operators group from the left, and
// parentheses around a single condition leave no trace in the tree. Keywords count only as whole
// words outside quotes, so ORDER and ANDREW are field names and 'a AND b' is one value.
const ClauseCase kClauses[] = {
    {"NAME = 'Ashe'", "NAME = 'Ashe'"},
    {"  CRESS_ID>=5  ", "CRESS_ID >= 5"},
    {"A<1", "A < 1"},
    {"A<=1", "A <= 1"},
    {"A>-1.5", "A > -1.5"},
    {"A >= .5", "A >= .5"},
    {"A <> 3.", "A <> 3."},
    {"NAME like 'c%'", "NAME LIKE 'c%'"},
    {"NAME = 'O''Hara'", "NAME = 'O''Hara'"},
    {"NAME = ''", "NAME = ''"},
    {"NAME = 'a AND b'", "NAME = 'a AND b'"},
    {"名称 = '北京'", "名称 = '北京'"},
    {"A = 1 AND B = 2 OR C = 3", "((A = 1 AND B = 2) OR C = 3)"},
    {"A = 1 OR B = 2 AND C = 3", "(A = 1 OR (B = 2 AND C = 3))"},
    {"A = 1 or B = 2 or C = 3", "((A = 1 OR B = 2) OR C = 3)"},
    {"(A = 1 OR B = 2) and C = 3", "((A = 1 OR B = 2) AND C = 3)"},
    {"((A = 1))", "A = 1"},
    {"ORDER = 1 AND ANDREW = 2", "(ORDER = 1 AND ANDREW = 2)"},
};

INSTANTIATE_TEST_SUITE_P(Clauses, WhereClauseTest, ::testing::ValuesIn(kClauses));

struct BadClauseCase {
    const char* clause;
    const char* error;
};

class BadWhereClauseTest : public ::testing::TestWithParam<BadClauseCase> {};

TEST_P(BadWhereClauseTest, SaysWhatIsWrongAndWhere) {
    std::string error;
    EXPECT_FALSE(KParseWhereClause(GetParam().clause, error));
    // The whole message is compared, position included, so rewording an error in the parser means
    // changing the table below.
    EXPECT_EQ(error, GetParam().error);
}

// Positions count from 1. When something is missing at the end, the position is one past the last
// character: "NAME" has 4 characters and its operator is expected at 5. A malformed number is
// reported where it starts, so "NAME = 1.2.3" fails at 8 and not at the second dot.
const BadClauseCase kBadClauses[] = {
    {"", "field name expected at character 1"},
    {"NAME", "operator expected (= < > <= >= <> LIKE) at character 5"},
    {"NAME == 1", "number or quoted text expected at character 7"},
    {"NAME != 1", "operator expected (= < > <= >= <> LIKE) at character 6"},
    {"NAME =", "number or quoted text expected at character 7"},
    {"NAME = 'Ashe", "unterminated text at character 13"},
    {"NAME = 1.2.3", "number or quoted text expected at character 8"},
    {"NAME = 12abc", "number or quoted text expected at character 8"},
    {"NAME = -", "number or quoted text expected at character 8"},
    {"NAME = Ashe", "number or quoted text expected at character 8"},
    {"NAME LIKE 5", "LIKE needs a quoted text at character 12"},
    {"(NAME = 1", "missing ) at character 10"},
    {"NAME = 1)", "unexpected text at character 9"},
    {"NAME = 1 AND", "field name expected at character 13"},
    {"NAME = 1 XOR B = 2", "unexpected text at character 10"},
    {"NAME = 'a' 'b'", "unexpected text at character 12"},
};

INSTANTIATE_TEST_SUITE_P(Clauses, BadWhereClauseTest, ::testing::ValuesIn(kBadClauses));

TEST(WhereClauseDepthTest, DeepNestingIsRefusedNotOverflowed) {
    std::string error;
    const std::string deep = std::string(100000, '(') + "A = 1" + std::string(100000, ')');
    EXPECT_FALSE(KParseWhereClause(deep.c_str(), error));
    // Sixty-four open parentheses are allowed and the 65th, at character 65, is refused at once.
    // The clause below with exactly 64 pairs holds the other side of the limit.
    EXPECT_EQ(error, "parentheses nested too deep at character 65");
    const std::string allowed = std::string(64, '(') + "A = 1" + std::string(64, ')');
    EXPECT_TRUE(KParseWhereClause(allowed.c_str(), error)) << error;
    // A null pointer has its own message, while the empty text in the table above fails with
    // "field name expected at character 1". The new message must also replace the one left in
    // error by the first call.
    EXPECT_FALSE(KParseWhereClause(nullptr, error));
    EXPECT_EQ(error, "empty where clause");
}

// A chain of AND and OR is nesting too: built one condition deeper at a
// time, a long chain overflowed the stack when the filter was tested or
// freed. It is now a balanced tree, as deep as the logarithm of its length.
TEST(WhereClauseDepthTest, LongChainsAreBalanced) {
    std::string chain = "A = 1";
    // Starts with OR at i = 0 and then adds two ANDs, repeating: A = 1 OR A = 2 AND A = 1 AND A =
    // 1 OR A = 2 and so on. The chain therefore has both a long run of OR and many short runs of
    // AND.
    for (int i = 0; i < 200000; ++i) chain += i % 3 ? " AND A = 1" : " OR A = 2";
    std::string error;
    std::unique_ptr<KFieldFilter> filter = KParseWhereClause(chain.c_str(), error);
    ASSERT_TRUE(filter) << error;
    int depth = 0;
    // Walks down with a loop, not recursion, and follows child 0 because a tree grouped from the
    // left one condition at a time would be deepest on that side.
    for (const KFieldFilter* node = filter.get(); node->getNodeKind() == KATTRIBUTE_INNER;
         node = node->getChild(0))
        ++depth;
    // Halving 200,001 conditions takes about 18 levels, so 40 leaves some room while a tree that
    // grows with the chain fails by far.
    EXPECT_LE(depth, 40);
    // Four conditions split two and two; plain grouping from the left would give (((A AND B) AND
    // C) AND D). The temporary filter lives until the end of the statement, so the raw pointer
    // stays valid while describe runs.
    EXPECT_EQ(describe(KParseWhereClause("A = 1 AND B = 2 AND C = 3 AND D = 4", error).get()),
              "((A = 1 AND B = 2) AND (C = 3 AND D = 4))");
    // Parentheses and chains together are held to the same depth.
    std::string nested = "A = 1";
    // Each round adds one pair of parentheses but two levels of conditions, an OR inside an AND.
    // The 63 pairs stay under the limit of 64 tested above, so only the depth of the tree can
    // cause the refusal.
    for (int i = 0; i < 63; ++i) nested = "(" + nested + " OR A = 2) AND A = 1";
    EXPECT_FALSE(KParseWhereClause(nested.c_str(), error));
    EXPECT_EQ(error, "conditions nested too deep at character " + std::to_string(nested.size() + 1));
}

}  // namespace
