/*
 * Compares and clones attribute values. The five public comparisons all go through order(), which
 * checks the types and then asks the subclass for a three-way result. An empty result makes every
 * one of them answer 0, so "not less" does not imply "greater or equal".
 */
#include "kcp/kdata.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kTolerance = 1e-13;

template <class T>
int threeWay(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

std::optional<int> KData::order(const KData* other) const {
    // compareSameType casts without checking, so the type codes must be compared before it is
    // called.
    if (!other || other->getType() != getType()) return std::nullopt;
    return compareSameType(*other);
}

int KData::isEqual(const KData* other) const {
    std::optional<int> result = order(other);
    return result && *result == 0;
}

int KData::isGreater(const KData* other) const {
    std::optional<int> result = order(other);
    return result && *result > 0;
}

int KData::isLess(const KData* other) const {
    std::optional<int> result = order(other);
    return result && *result < 0;
}

int KData::isGreaterOrEqual(const KData* other) const {
    std::optional<int> result = order(other);
    return result && *result >= 0;
}

int KData::isLessOrEqual(const KData* other) const {
    std::optional<int> result = order(other);
    return result && *result <= 0;
}

KData* KDataInt::clone() const {
    return new KDataInt(m_value);
}

std::optional<int> KDataInt::compareSameType(const KData& other) const {
    return threeWay(m_value, static_cast<const KDataInt&>(other).m_value);
}

KData* KDataDouble::clone() const {
    return new KDataDouble(m_value);
}

std::optional<int> KDataDouble::compareSameType(const KData& other) const {
    double otherValue = static_cast<const KDataDouble&>(other).m_value;
    // Must precede the comparison: threeWay would answer 0, meaning equal, for a NaN.
    if (std::isnan(m_value) || std::isnan(otherValue)) return std::nullopt;
    // An absolute tolerance: 1.0 and 1.0 + 5e-14 are equal, while from 512 upwards neighbouring
    // doubles lie further apart than this and only identical ones are.
    if (std::fabs(m_value - otherValue) < kTolerance) return 0;
    // Equal infinities subtract to NaN and miss the test above, but come out as 0 here.
    return threeWay(m_value, otherValue);
}

KDataString::KDataString(const char* text) : KData("KDataString") {
    if (text) m_value = text;
}

KData* KDataString::clone() const {
    return new KDataString(getValue());
}

std::optional<int> KDataString::compareSameType(const KData& other) const {
    const char* mine = getValue();
    const char* theirs = static_cast<const KDataString&>(other).getValue();
    // Compares presence as false < true: two absent strings give 0, absent against text gives -1.
    if (!mine || !theirs) return threeWay(mine != nullptr, theirs != nullptr);
    // strcmp compares as unsigned characters.
    return threeWay(strcmp(mine, theirs), 0);
}
