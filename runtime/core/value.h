#pragma once
// A null-aware value of one of the column types. Arithmetic with a null operand yields null;
// every comparison with a null operand is false (use isNull to test for null).
#include "core/decimal.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <variant>

namespace rt {

enum class ValueType { String, Decimal, Long, Date, Time, DateTime, Boolean };

QString typeName(ValueType t);                         // "string", "decimal", ...
std::optional<ValueType> parseTypeName(const QString &); // also "char(n)", "number", "long", "integer", "datetime"

class Value
{
public:
    Value() = default;                                  // null string
    static Value null(ValueType t);
    Value(const QString &s);                            // NOLINT
    Value(const char *s);                               // NOLINT (ASCII / UTF-8)
    Value(const Decimal &d);                            // NOLINT
    Value(long long v);                                 // NOLINT
    Value(int v);                                       // NOLINT
    Value(bool b);                                      // NOLINT
    Value(const QDate &d);                              // NOLINT
    Value(const QTime &t);                              // NOLINT
    Value(const QDateTime &dt);                         // NOLINT

    ValueType type() const { return m_type; }
    bool isNull() const { return m_null; }
    bool isNumeric() const { return m_type == ValueType::Decimal || m_type == ValueType::Long; }

    // Accessors convert where the runtime does (a long reads as a decimal, a date as a datetime
    // at midnight); a null or inconvertible value gives the type's empty value.
    QString toString() const;          // canonical text: decimals plain, dates ISO "YYYY-MM-DD",
                                       // times "HH:MM:SS", datetimes "YYYY-MM-DD HH:MM:SS", booleans "true"/"false"; null gives ""
    Decimal toDecimal() const;
    long long toLong() const;
    bool toBool() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;

    // Converts to another column type; text is parsed locale-independently. Returns nullopt when
    // the value cannot be represented (text "abc" as a decimal). Null converts to null of the target.
    // Blank text converts to null of any non-string type; a fraction is refused as a long.
    std::optional<Value> convertTo(ValueType t) const;

    // Storage form for binding to SQL: null -> null QVariant, decimal -> text rounded to 4 places
    // (exact; SQLite NUMERIC keeps it), dates/datetimes -> ISO text, boolean -> 0/1.
    QVariant toVariant() const;
    // From a database or Qt value, as the given column type (nullopt when it does not convert).
    static std::optional<Value> fromVariant(const QVariant &v, ValueType t);

    // Null rules: any null operand gives null of the result type. Long op long stays long, other
    // numbers give decimals. Operands that do not combine ("a" + 1), a long overflow and a decimal
    // beyond 18 integer digits also give null rather than a wrong number.
    Value operator+(const Value &o) const;             // numbers add; strings concatenate; date + long days
    Value operator-(const Value &o) const;
    Value operator*(const Value &o) const;
    Value operator/(const Value &o) const;             // null on division by zero
    Value operator-() const;

    // Three-valued comparisons: nullopt when either side is null or the types do not compare.
    // Numbers compare with numbers, dates with datetimes (a date is midnight), by wall clock;
    // strings exactly (case-sensitive), as the runtime's '=' does.
    std::optional<int> compare(const Value &o) const;  // <0, 0, >0
    bool equals(const Value &o) const;                 // false when either is null
    bool lessThan(const Value &o) const;               // false when either is null
    // Total order for sorting: null first, then by compare(); strings compare without case;
    // types that do not compare are ordered string < number < date < time < boolean.
    static int sortCompare(const Value &a, const Value &b);
    // Same type, same nullness and same value (nulls are identical here): for change detection.
    bool identical(const Value &o) const;

private:
    ValueType m_type = ValueType::String;
    bool m_null = true;
    std::variant<QString, Decimal, long long, bool, QDate, QTime, QDateTime> m_data;
};

} // namespace rt
