// Attribute filters on OGR features: the driver walks the filter tree
// itself. Each case is checked against the MapInfo counties as OGR reads
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include "data/attribute_filter.h"
#include "data/ogr/ogr_data_set.h"
#include "kcp/kdata.h"
#include "ogr_test_support.h"

namespace {

// A filter node built by the tests. Its row evaluation keeps nothing, so a
// driver that evaluated rows instead of walking the tree would fail every
// case that expects records.
class TreeFilter : public KAttributeFilter {
public:
    // Keeps the bare pointers, so field and text must outlive the node. The tests pass string
    // literals, which last for the whole run.
    static std::unique_ptr<TreeFilter> leaf(const char* field, int op, const char* text) {
        auto node = std::make_unique<TreeFilter>(KATTRIBUTE_LEAF);
        node->m_field = field;
        node->m_operator = op;
        node->m_text = text;
        return node;
    }
    // Takes over both children, so the root frees the whole tree. Either child may be null. A
    // combine of 1 joins the children with and, 2 with or, as TreeCombinesItsChildren checks.
    static std::unique_ptr<TreeFilter> inner(int combine, std::unique_ptr<TreeFilter> first,
                                             std::unique_ptr<TreeFilter> second) {
        auto node = std::make_unique<TreeFilter>(KATTRIBUTE_INNER);
        node->m_combine = combine;
        node->m_children[0] = std::move(first);
        node->m_children[1] = std::move(second);
        return node;
    }

    explicit TreeFilter(int kind) : m_kind(kind) {}

    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>>) const override { return 0; }
    int getNodeKind() const override { return m_kind; }
    const KAttributeFilter* getChild(int which) const override {
        // The index is tested before the array is read, so any value other than 0 or 1 gives null.
        return which == 0 || which == 1 ? m_children[which].get() : nullptr;
    }
    int getCombine() const override { return m_combine; }
    const char* getFieldName() const override { return m_field; }
    int getOperator() const override { return m_operator; }
    const char* getValueText() const override { return m_text; }

private:
    int m_kind;
    // Leaves keep this default. Only inner sets it, and only nodes with children give it a
    // meaning.
    int m_combine = 1;
    const char* m_field = nullptr;
    int m_operator = 0;
    const char* m_text = nullptr;
    std::unique_ptr<TreeFilter> m_children[2];
};

// A filter that only evaluates rows and describes no tree.
class RowOnlyFilter : public KAttributeFilter {
public:
    // Accepts every row, so a driver that fell back on row evaluation would return all the
    // counties where FilterWithoutTreeKeepsNothing expects none.
    int evaluate(const KFeatureDataSet*, std::span<const KRef<KData>>) const override { return 1; }
};

// One county as the cases read it.
struct County {
    int cressId;
    double area;
    std::string name;
};

// The length test must come first, because std::equal reads start.size() characters from text
// without a bound of its own. An empty start matches any text. The casts are needed because
// tolower is undefined for negative char values.
bool startsWithIgnoringCase(const std::string& text, const std::string& start) {
    if (text.size() < start.size()) return false;
    return std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// Cuts the tail off and compares it as a prefix. For "Johnston" and "on" the tail starts at 8 - 2
// = 6 and is "on". Without the length test the unsigned subtraction would wrap round for a text
// shorter than the ending.
bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return startsWithIgnoringCase(text.substr(text.size() - end.size()), end);
}

// One leaf condition as the driver gets it, next to the same condition written in C++. The
// predicate picks the expected counties, so no record numbers are written into the cases.
struct LeafCase {
    const char* field;
    int op;
    const char* text;
    std::function<bool(const County&)> keeps;
};

// Holds the counties twice: as plain values read by readPeerLayer, on which the predicates run,
// and as the data set under test. Both come from the same MapInfo table, so a difference between
// the two record lists points to the filter.
class OGRAttributeFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const PeerLayer peer = readPeerLayer(fixturePath(kMapInfoCounties));
        // Turns a column name into its index. The match is exact, unlike the driver's own lookup,
        // so the names below must be spelled as OGR reports them; an unknown name would give an
        // index past the last column.
        const auto column = [&](const char* name) {
            return std::find(peer.fieldNames.begin(), peer.fieldNames.end(), name) -
                   peer.fieldNames.begin();
        };
        for (const PeerFeature& feature : peer.features) {
            // std::get throws if OGR reports a column with another type, so a changed fixture
            // fails here and not later as a puzzling mismatch.
            m_counties.push_back({std::get<int>(feature.values[column("CRESS_ID")]),
                                  std::get<double>(feature.values[column("AREA")]),
                                  std::get<std::string>(feature.values[column("NAME")])});
        }
        KOGRDataSource* source =
            openOGRSource(m_driver, testDataPath(kMapInfoCounties.folder), "tab");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_dataSet
        // without checking it for null.
        ASSERT_NE(source, nullptr);
        m_dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet("nc"));
        ASSERT_NE(m_dataSet, nullptr);
    }

    // Gives zero-based positions in the order OGR delivers the features, ascending. Comparing them
    // with queriedRecords relies on the driver numbering its records in that same order.
    std::vector<int> expected(const std::function<bool(const County&)>& keeps) const {
        std::vector<int> records;
        for (std::size_t i = 0; i < m_counties.size(); ++i) {
            if (keeps(m_counties[i])) records.push_back(static_cast<int>(i));
        }
        return records;
    }

    // Runs each case as a single-leaf filter. A mismatch does not stop the loop, and the trace
    // line tells which field, operator and text it belongs to. The text must not be null, because
    // it is appended to a std::string.
    void expectCases(const std::vector<LeafCase>& cases) {
        for (const LeafCase& entry : cases) {
            SCOPED_TRACE(std::string(entry.field) + " " + std::to_string(entry.op) + " " +
                         entry.text);
            auto filter = TreeFilter::leaf(entry.field, entry.op, entry.text);
            EXPECT_EQ(queriedRecords(*m_dataSet, filter.get()), expected(entry.keeps));
        }
    }

    // A member and not a local of SetUp, so that the driver lives as long as the data set the
    // tests query.
    KOGRDriver m_driver;
    std::vector<County> m_counties;
    KOGRDataSet* m_dataSet = nullptr;
};

// For conditions that no county, or every county, is expected to meet.
const auto kNone = [](const County&) { return false; };
const auto kAll = [](const County&) { return true; };

// The value 4294967301 is 2^32 + 5. Cut down to 32 bits it would become 5 and wrongly find the
// county with that id, so it must match nothing. The case with -3 shows that a leading minus is
// accepted.
TEST_F(OGRAttributeFilterTest, IntegerFieldOperators) {
    expectCases({
        {"CRESS_ID", KAO_Equal, "5", [](const County& c) { return c.cressId == 5; }},
        {"CRESS_ID", KAO_Greater, "50", [](const County& c) { return c.cressId > 50; }},
        {"CRESS_ID", KAO_Less, "50", [](const County& c) { return c.cressId < 50; }},
        {"CRESS_ID", KAO_NotEqual, "50", [](const County& c) { return c.cressId != 50; }},
        {"CRESS_ID", KAO_GreaterOrEqual, "50", [](const County& c) { return c.cressId >= 50; }},
        {"CRESS_ID", KAO_LessOrEqual, "50", [](const County& c) { return c.cressId <= 50; }},
        {"CRESS_ID", KAO_Greater, "-3", kAll},
        // A value beyond the int range is compared as it is written, not
        // wrapped round.
        {"CRESS_ID", KAO_Less, "99999999999", kAll},
        {"CRESS_ID", KAO_Equal, "4294967301", kNone},
        // Names are found without regard to case, as OGR finds them.
        {"cress_id", KAO_Equal, "5", [](const County& c) { return c.cressId == 5; }},
    });
}

// The malformed values are mostly tried with NotEqual because Equal would prove little: a value
// wrongly read as some other number would match nothing as well. With NotEqual such a misreading
// would keep nearly all the counties, so an empty result shows that the value was rejected.
TEST_F(OGRAttributeFilterTest, IntegerValueMustBeDigits) {
    expectCases({
        // Numbers are numbers whatever the field's type, as in every driver.
        {"CRESS_ID", KAO_Equal, "5.0", [](const County& c) { return c.cressId == 5; }},
        {"CRESS_ID", KAO_NotEqual, "5.0", [](const County& c) { return c.cressId != 5; }},
        {"CRESS_ID", KAO_NotEqual, "", kNone},
        {"CRESS_ID", KAO_NotEqual, "-", kNone},
        {"CRESS_ID", KAO_NotEqual, "--5", kNone},
        {"CRESS_ID", KAO_NotEqual, "5-", kNone},
        {"CRESS_ID", KAO_NotEqual, " 5", kNone},
        {"CRESS_ID", KAO_NotEqual, "'5'", kNone},
        {"CRESS_ID", KAO_Like, "'5'", kNone},
        {"CRESS_ID", 6, "5", kNone},
    });
}

// The near-miss values lie 5e-14 from 0.114, inside the tolerance. Asking for greater than
// 0.11399999999995 must therefore leave out counties at exactly 0.114, although a plain comparison
// of doubles would keep them.
TEST_F(OGRAttributeFilterTest, RealFieldOperators) {
    expectCases({
        {"AREA", KAO_Equal, "0.114", [](const County& c) { return c.area == 0.114; }},
        {"AREA", KAO_Equal, ".114", [](const County& c) { return c.area == 0.114; }},
        {"AREA", KAO_Greater, "0.1", [](const County& c) { return c.area > 0.1; }},
        {"AREA", KAO_Less, "0.1", [](const County& c) { return c.area < 0.1; }},
        {"AREA", KAO_NotEqual, "0.114", [](const County& c) { return c.area != 0.114; }},
        {"AREA", KAO_GreaterOrEqual, "0.114", [](const County& c) { return c.area >= 0.114; }},
        {"AREA", KAO_LessOrEqual, "0.114", [](const County& c) { return c.area <= 0.114; }},
        {"AREA", KAO_Greater, "-1", kAll},
        {"AREA", KAO_Greater, "-.5", kAll},
        {"AREA", KAO_Less, "3", kAll},
        // Within 1e-13 counts as equal, and as neither greater nor less.
        {"AREA", KAO_Equal, "0.11400000000005", [](const County& c) { return c.area == 0.114; }},
        {"AREA", KAO_NotEqual, "0.11399999999995", [](const County& c) { return c.area != 0.114; }},
        {"AREA", KAO_Greater, "0.11399999999995", [](const County& c) { return c.area > 0.114; }},
        {"AREA", KAO_LessOrEqual, "0.11400000000005",
         [](const County& c) { return c.area <= 0.114; }},
    });
}

// NotEqual is used for the same reason as with integers: a value that was half read, such as
// "0.1.1" taken as 0.1, would keep many counties. Exponents and decimal commas are rejected too,
// and Like does not apply to a number field even when its value is quoted.
TEST_F(OGRAttributeFilterTest, RealValueMustBeDigitsWithOnePoint) {
    expectCases({
        {"AREA", KAO_NotEqual, "1e-3", kNone},
        {"AREA", KAO_NotEqual, "0.1.1", kNone},
        {"AREA", KAO_NotEqual, "-", kNone},
        {"AREA", KAO_NotEqual, ".", kNone},
        {"AREA", KAO_NotEqual, "1-", kNone},
        {"AREA", KAO_NotEqual, "0,5", kNone},
        {"AREA", KAO_NotEqual, "", kNone},
        {"AREA", KAO_Like, "'0.114'", kNone},
        {"AREA", 0, "0.114", kNone},
    });
}

// The single quotes belong to the value text, and the driver must strip them. Equal minds case, so
// 'ashe' finds nothing, while Like finds Wake through 'w_ke', where the underscore stands for
// exactly one character. A quoted empty text is a valid value that differs from every name.
TEST_F(OGRAttributeFilterTest, StringFieldOperators) {
    expectCases({
        {"NAME", KAO_Equal, "'Ashe'", [](const County& c) { return c.name == "Ashe"; }},
        {"NAME", KAO_NotEqual, "'Ashe'", [](const County& c) { return c.name != "Ashe"; }},
        {"NAME", KAO_Equal, "'ashe'", kNone},
        {"NAME", KAO_Equal, "''", kNone},
        {"NAME", KAO_NotEqual, "''", kAll},
        // Like is SQL's LIKE without regard to case.
        {"NAME", KAO_Like, "'a%'",
         [](const County& c) { return startsWithIgnoringCase(c.name, "a"); }},
        {"NAME", KAO_Like, "'%ON'",
         [](const County& c) { return endsWithIgnoringCase(c.name, "on"); }},
        {"NAME", KAO_Like, "'w_ke'", [](const County& c) { return c.name == "Wake"; }},
        {"NAME", KAO_Like, "'%'", kAll},
        {"NAME", KAO_Like, "'Ashe'", [](const County& c) { return c.name == "Ashe"; }},
    });
}

// A text with a missing quote, or a lone quote, makes the whole condition keep nothing, even with
// NotEqual. In byte order a longer text follows its own prefix, so a name that starts with M and
// goes on is greater than 'M'. An unknown field also keeps nothing and does not count as different
// from the value.
TEST_F(OGRAttributeFilterTest, StringValueMustBeQuotedAndOrdersByBytes) {
    expectCases({
        {"NAME", KAO_Equal, "Ashe", kNone},
        {"NAME", KAO_NotEqual, "Ashe", kNone},
        {"NAME", KAO_NotEqual, "'Ashe", kNone},
        {"NAME", KAO_NotEqual, "'", kNone},
        // Texts order byte by byte, as the shape driver and the index do
        // (the OGR driver found no text at all).
        {"NAME", KAO_Greater, "'M'", [](const County& c) { return c.name > "M"; }},
        {"NAME", KAO_Less, "'Ashe'", [](const County& c) { return c.name < "Ashe"; }},
        {"NAME", KAO_GreaterOrEqual, "'Ashe'", [](const County& c) { return c.name >= "Ashe"; }},
        {"NAME", KAO_LessOrEqual, "'Ashe'", [](const County& c) { return c.name <= "Ashe"; }},
        {"NO_SUCH_FIELD", KAO_NotEqual, "'Ashe'", kNone},
    });
}

// The two leaves test different fields, one number and one text, so and and or give different
// record lists and a mix-up of the combine codes would show.
TEST_F(OGRAttributeFilterTest, TreeCombinesItsChildren) {
    const auto big = [](const County& c) { return c.cressId > 50; };
    const auto startsWithA = [](const County& c) { return startsWithIgnoringCase(c.name, "a"); };

    auto both = TreeFilter::inner(1, TreeFilter::leaf("CRESS_ID", KAO_Greater, "50"),
                                  TreeFilter::leaf("NAME", KAO_Like, "'a%'"));
    EXPECT_EQ(queriedRecords(*m_dataSet, both.get()),
              expected([&](const County& c) { return big(c) && startsWithA(c); }));

    auto either = TreeFilter::inner(2, TreeFilter::leaf("CRESS_ID", KAO_Greater, "50"),
                                    TreeFilter::leaf("NAME", KAO_Like, "'a%'"));
    EXPECT_EQ(queriedRecords(*m_dataSet, either.get()),
              expected([&](const County& c) { return big(c) || startsWithA(c); }));

    // An absent child sets no condition.
    auto half = TreeFilter::inner(1, TreeFilter::leaf("NAME", KAO_Equal, "'Ashe'"), nullptr);
    EXPECT_EQ(queriedRecords(*m_dataSet, half.get()),
              expected([](const County& c) { return c.name == "Ashe"; }));

    // A node of the empty kind sets no condition and keeps all the records, unlike a filter that
    // describes no tree.
    TreeFilter empty(KATTRIBUTE_EMPTY);
    EXPECT_EQ(queriedRecords(*m_dataSet, &empty), expected(kAll));
}

// When nothing is kept, query returns null and not an empty result, so callers must check before
// reading. This holds both for a filter that gives no tree and for a proper leaf that no county
// meets.
TEST_F(OGRAttributeFilterTest, FilterWithoutTreeKeepsNothing) {
    RowOnlyFilter rows;
    EXPECT_EQ(m_dataSet->query(&rows, nullptr), nullptr);
    auto none = TreeFilter::leaf("NAME", KAO_Equal, "'Nowhere'");
    EXPECT_EQ(m_dataSet->query(none.get(), nullptr), nullptr);
}

}  // namespace
