#pragma once
// KFieldCondition: one "field operator value" test of an attribute filter,
// ready to be asked of record values and of index keys alike, so that an
// answer read from an attribute index is the answer a scan of the table
// gives.
//
// The value text is written as in a where clause: a number for an integer
// or double field, a text in single quotes (a quote inside doubled) for a
// text field. Numbers compare as doubles, equal when they differ by less
// than 1e-13; texts compare byte by byte as unsigned characters, exactly as
// the record holds them. LIKE (texts only) is KCPMatchLike: "%" and "_" as
// wildcards, letters without regard to case.

#include <optional>
#include <string>
#include <string_view>

#include "data/attribute_filter.h"

class KData;

class KFieldCondition {
public:
    // The condition (a KAttributeOperator code) for a field of the given value
    // type code (1 int, 2
    // double, 3 text); none when the operator is unknown or the value text
    // does not suit the field (a quoted text for a number field, a number
    // for a text field, LIKE on a number field, a field of another kind).
    static std::optional<KFieldCondition> make(int op, int fieldType, std::string_view valueText);

    // Whether a record's value passes; an absent value never does.
    bool test(const KData* value) const;
    // Where a value lies against the condition's value: -1 below, 0 equal,
    // 1 above; none when it cannot be compared (another type, NaN).
    std::optional<int> compare(const KData& value) const;
    // Whether some value that compares between low and high (each -1, 0 or
    // 1, low <= high) could pass: lets an index walk skip subtrees.
    bool mayPassBetween(int low, int high) const;

private:
    KFieldCondition(int op, bool numeric, double number, std::string text);
    bool accepts(int comparison) const;

    int m_op;
    bool m_numeric;
    double m_number;
    std::string m_text;
};

// The text of a quoted where-clause value: the quotes removed and each
// doubled quote made single; none when it is not one quoted text.
std::optional<std::string> KUnquoteText(std::string_view valueText);
// Whether the text is a number a condition accepts: an optional minus,
// digits, and at most one point with digits on either side.
bool KIsConditionNumber(std::string_view valueText);
