#pragma once
// Attribute values: the values of feature attributes and of parameter lists.
//
// Values of different types are never equal, greater or less: all five
// comparisons answer 0 for them (and for a null other). Integers compare as
// signed 32-bit values; doubles are equal when they differ by less than
// 1e-13; strings compare byte by byte as unsigned characters, without case
// folding. A NaN double is unordered against every double. An absent string equals another absent
// string and is less than any text.

#include <optional>
#include <string>

#include "kcp/kobject.h"

// Type codes, shared with field types and queries.
enum KDataType { KDT_Integer = 1, KDT_Double = 2, KDT_String = 3 };

class KData : public KObject {
public:
    ~KData() override = default;
    virtual int getType() const = 0;
    virtual int isEqual(const KData* other) const;
    virtual int isGreater(const KData* other) const;
    virtual int isLess(const KData* other) const;
    virtual int isGreaterOrEqual(const KData* other) const;
    virtual int isLessOrEqual(const KData* other) const;
    // A new value of the same class, owned by the caller.
    virtual KData* clone() const = 0;

protected:
    explicit KData(const char* className) : KObject(className) {}

    // -1, 0 or 1 against a value of the same type; nothing when the two are
    // unordered (a NaN double).
    virtual std::optional<int> compareSameType(const KData& other) const = 0;

private:
    // compareSameType's answer, or nothing when the types differ.
    std::optional<int> order(const KData* other) const;
};

class KDataInt : public KData {
public:
    explicit KDataInt(int value) : KData("KDataInt"), m_value(value) {}
    int getType() const override { return KDT_Integer; }
    KData* clone() const override;
    int getValue() const { return m_value; }

protected:
    std::optional<int> compareSameType(const KData& other) const override;

private:
    int m_value;
};

class KDataDouble : public KData {
public:
    explicit KDataDouble(double value) : KData("KDataDouble"), m_value(value) {}
    int getType() const override { return KDT_Double; }
    KData* clone() const override;
    double getValue() const { return m_value; }

protected:
    std::optional<int> compareSameType(const KData& other) const override;

private:
    double m_value;
};

class KDataString : public KData {
public:
    // A null text makes an absent value.
    explicit KDataString(const char* text);
    int getType() const override { return KDT_String; }
    KData* clone() const override;
    // The text, or null when absent.
    const char* getValue() const { return m_value ? m_value->c_str() : nullptr; }

protected:
    std::optional<int> compareSameType(const KData& other) const override;

private:
    std::optional<std::string> m_value;
};
