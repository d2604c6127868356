// Attribute values and their comparison rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kcp/kdata.h"
#include "kcp/kref.h"

namespace {

// The five comparisons of a against b, in the order equal, greater, less,
// greater-or-equal, less-or-equal.
std::string comparisons(const KData& a, const KData& b) {
    std::string result;
    // Any answer other than zero counts as true and is written as 1, so one text of five digits
    // shows the whole result in a failure message.
    for (int answer : {a.isEqual(&b), a.isGreater(&b), a.isLess(&b), a.isGreaterOrEqual(&b),
                       a.isLessOrEqual(&b)}) {
        result += answer ? '1' : '0';
    }
    return result;
}

// Equal values also satisfy both "or equal" comparisons, hence 1, 0, 0, 1, 1. A greater value
// gives 0, 1, 0, 1, 0.
constexpr const char* kEqual = "10011";
constexpr const char* kGreater = "01010";
constexpr const char* kLess = "00101";
// All five are false for values of different types and for NaN, so "greater or equal" cannot be
// worked out as "not less".
constexpr const char* kUnrelated = "00000";

struct Case {
    const char* label;
    KRef<KData> a;
    KRef<KData> b;
    const char* expected;
};

KRef<KData> integer(int v) {
    return KRef<KData>(new KDataInt(v));
}
KRef<KData> real(double v) {
    return KRef<KData>(new KDataDouble(v));
}
KRef<KData> text(const char* v) {
    return KRef<KData>(new KDataString(v));
}

TEST(KData, ComparisonRules) {
    // The tolerance for doubles lies between 5e-14, still equal, and 2e-13, already different.
    // Strings compare by unsigned byte without folding case: "B" (66) is below "a" (97), and 0xe4
    // (228) is above "z" (122), though as a signed char it would be negative. An absent string
    // equals another absent one and sorts below the empty string. The integer extremes would
    // overflow in a comparison done by subtraction.
    const Case cases[] = {
        {"int equal", integer(7), integer(7), kEqual},
        {"int signed", integer(-1), integer(1), kLess},
        {"int extremes", integer(INT32_MAX), integer(INT32_MIN), kGreater},
        {"double within tolerance", real(1.0), real(1.0 + 5e-14), kEqual},
        {"double beyond tolerance", real(1.0 + 2e-13), real(1.0), kGreater},
        {"double below", real(1.0), real(1.0 + 2e-13), kLess},
        {"double NaN", real(NAN), real(NAN), kUnrelated},
        {"string less", text("abc"), text("abd"), kLess},
        {"string longer", text("abc"), text("ab"), kGreater},
        {"string case", text("B"), text("a"), kLess},
        {"string unsigned bytes", text("\xe4"), text("z"), kGreater},
        {"string equal", text("DIR"), text("DIR"), kEqual},
        {"absent strings", text(nullptr), text(nullptr), kEqual},
        {"absent below empty", text(nullptr), text(""), kLess},
        {"int against double", integer(1), real(1.0), kUnrelated},
        {"double against int", real(1.0), integer(1), kUnrelated},
        {"string against int", text("1"), integer(1), kUnrelated},
    };
    for (const Case& c : cases) EXPECT_EQ(comparisons(*c.a, *c.b), c.expected) << c.label;
    // A null partner is answered with 0, not dereferenced.
    EXPECT_EQ(integer(1)->isEqual(nullptr), 0);
}

TEST(KData, TypesAndClassNames) {
    // The type numbers are fixed by value here, so renumbering them breaks this test.
    EXPECT_EQ(integer(1)->getType(), 1);
    EXPECT_EQ(real(1)->getType(), 2);
    EXPECT_EQ(text("a")->getType(), 3);
    EXPECT_STREQ(integer(1)->getClassName(), "KDataInt");
    EXPECT_STREQ(real(1)->getClassName(), "KDataDouble");
    EXPECT_STREQ(text("a")->getClassName(), "KDataString");
}

TEST(KData, ClonesAreIndependentCopies) {
    char source[] = "shape";
    KDataString original(source);
    // Changing the source afterwards shows that the constructor took its own copy of the
    // characters.
    source[0] = 'S';
    EXPECT_STREQ(original.getValue(), "shape");

    KRef<KData> copy(original.clone());
    EXPECT_STREQ(copy->getClassName(), "KDataString");
    // Equal text at a different address: the clone owns a separate buffer, so either object can go
    // first.
    EXPECT_NE(static_cast<KDataString*>(copy.get())->getValue(), original.getValue());
    EXPECT_TRUE(copy->isEqual(&original));

    // The original is a temporary that is gone after this statement, so the clone must stand on
    // its own. A null value has to stay null and not turn into an empty text, because the two
    // compare differently.
    KRef<KData> absent(KDataString(nullptr).clone());
    EXPECT_EQ(static_cast<KDataString*>(absent.get())->getValue(), nullptr);
    KRef<KData> number(KDataDouble(2.5).clone());
    EXPECT_EQ(static_cast<KDataDouble*>(number.get())->getValue(), 2.5);
    KRef<KData> count(KDataInt(-4).clone());
    EXPECT_EQ(static_cast<KDataInt*>(count.get())->getValue(), -4);
}

}  // namespace
