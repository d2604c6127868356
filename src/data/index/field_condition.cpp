/*
 * Parses the value text of a where clause into a typed condition and tests values against it. Both
 * row tests and index walks rest on compare, which reduces a value to -1, 0 or 1, and on accepts,
 * which says whether the operator takes that result. LIKE stands apart: it has no place in that
 * order, so test and mayPassBetween handle it before accepts is reached.
 */
#include "data/index/field_condition.h"

#include <cmath>
#include <cstring>

#include "kcp/kcp_text.h"
#include "kcp/kdata.h"

namespace {

// An absolute margin, not one scaled to the size of the numbers.
constexpr double kTolerance = 1e-13;

bool knownOperator(int op) {
    switch (op) {
        case KAO_Equal:
        case KAO_Greater:
        case KAO_Less:
        case KAO_NotEqual:
        case KAO_Like:
        case KAO_GreaterOrEqual:
        case KAO_LessOrEqual:
            return true;
        default:
            return false;
    }
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

// The length test keeps a lone quote from serving as both the opening and the closing one. For
// example, 'it''s' gives it's, '' gives an empty text, and 'a'b' gives none because its inner
// quote is not doubled.
std::optional<std::string> KUnquoteText(std::string_view valueText) {
    if (valueText.size() < 2 || valueText.front() != '\'' || valueText.back() != '\'')
        return std::nullopt;
    std::string text;
    const std::string_view inner = valueText.substr(1, valueText.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\'') {
            if (i + 1 >= inner.size() || inner[i + 1] != '\'') return std::nullopt;
            ++i;
        }
        text += inner[i];
    }
    return text;
}

// Digits are counted on each side of the point so that "-", "." and an empty text fail, while
// "5.", ".5" and "-.5" pass. A plus sign or an exponent, as in "1e5", is refused.
bool KIsConditionNumber(std::string_view valueText) {
    std::size_t i = valueText.starts_with('-') ? 1 : 0;
    int digitsBefore = 0, digitsAfter = 0;
    bool point = false;
    for (; i < valueText.size(); ++i) {
        const char c = valueText[i];
        if (c >= '0' && c <= '9') {
            ++(point ? digitsAfter : digitsBefore);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return point ? digitsBefore > 0 || digitsAfter > 0 : digitsBefore > 0;
}

std::optional<KFieldCondition> KFieldCondition::make(int op, int fieldType,
                                                     std::string_view valueText) {
    if (!knownOperator(op)) return std::nullopt;
    if (fieldType == KDT_Integer || fieldType == KDT_Double) {
        if (op == KAO_Like || !KIsConditionNumber(valueText)) return std::nullopt;
        const double number = KCPAtofLocale(std::string(valueText).c_str());
        return KFieldCondition(op, true, number, {});
    }
    if (fieldType != KDT_String) return std::nullopt;
    std::optional<std::string> text = KUnquoteText(valueText);
    if (!text) return std::nullopt;
    return KFieldCondition(op, false, 0, std::move(*text));
}

KFieldCondition::KFieldCondition(int op, bool numeric, double number, std::string text)
    : m_op(op), m_numeric(numeric), m_number(number), m_text(std::move(text)) {}

bool KFieldCondition::test(const KData* value) const {
    if (!value) return false;
    if (m_op == KAO_Like) {
        return value->getType() == KDT_String &&
               KCPMatchLike(static_cast<const KDataString*>(value)->getValue(), m_text.c_str());
    }
    // A value that cannot be compared fails every operator, not-equal included.
    const std::optional<int> comparison = compare(*value);
    return comparison && accepts(*comparison);
}

std::optional<int> KFieldCondition::compare(const KData& value) const {
    if (!m_numeric) {
        if (value.getType() != KDT_String) return std::nullopt;
        const char* text = static_cast<const KDataString&>(value).getValue();
        if (!text) return std::nullopt;
        // strcmp orders as unsigned characters, as the index keys are ordered.
        return sign(std::strcmp(text, m_text.c_str()));
    }
    double number;
    if (value.getType() == KDT_Integer)
        number = static_cast<const KDataInt&>(value).getValue();
    else if (value.getType() == KDT_Double)
        number = static_cast<const KDataDouble&>(value).getValue();
    else
        return std::nullopt;
    if (std::isnan(number) || std::isnan(m_number)) return std::nullopt;
    // The tolerance is tried before the order, so 0.1 + 0.2 against 0.3 gives 0: equal and
    // greater-or-equal accept it, greater does not.
    if (std::fabs(number - m_number) < kTolerance) return 0;
    return number < m_number ? -1 : 1;
}

// Tries each possible comparison result in the range, ends included. For equality, -1 to -1 is
// skipped but -1 to 0 is walked; for not-equal, only 0 to 0 is skipped. LIKE cannot be judged by
// order, so it rules out no subtree.
bool KFieldCondition::mayPassBetween(int low, int high) const {
    if (m_op == KAO_Like) return true;
    for (int comparison = low; comparison <= high; ++comparison) {
        if (accepts(comparison)) return true;
    }
    return false;
}

bool KFieldCondition::accepts(int comparison) const {
    switch (m_op) {
        case KAO_Equal:
            return comparison == 0;
        case KAO_Greater:
            return comparison > 0;
        case KAO_Less:
            return comparison < 0;
        case KAO_NotEqual:
            return comparison != 0;
        case KAO_GreaterOrEqual:
            return comparison >= 0;
        case KAO_LessOrEqual:
            return comparison <= 0;
        default:
            return false;
    }
}
