#pragma once
// A null-aware value of one of the column types. Arithmetic with a null operand yields null;
// every comparison with a null operand is false (use isNull to test for null).
//
// A value is two words, since a retrieved buffer holds hundreds of thousands of them: a header
// (type, null flag, decimal scale, text length) and one payload word. Text keeps the shared
// block of the QString it was made from (no copy, no allocation of its own); decimals keep
// their coefficient, which for any storable decimal (at most 18 digits) fits 64 bits; dates
// keep their day number, times and date-times their milliseconds on the wall clock.
#include "core/decimal.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstring>
#include <optional>

namespace rt {

enum class ValueType { String, Decimal, Long, Date, Time, DateTime, Boolean };

QString typeName(ValueType t);                           // "string", "decimal", ...
std::optional<ValueType> parseTypeName(const QString &); // also "char(n)", "number", "long", "integer", "datetime"

class Value
{
public:
    Value() noexcept; // null string
    static Value null(ValueType t);
    Value(const QString &s);    // NOLINT
    Value(const char *s);       // NOLINT (ASCII / UTF-8)
    Value(const Decimal &d);    // NOLINT
    Value(long long v);         // NOLINT
    Value(int v);               // NOLINT
    Value(bool b);              // NOLINT
    Value(const QDate &d);      // NOLINT
    Value(const QTime &t);      // NOLINT
    Value(const QDateTime &dt); // NOLINT (its date and time as they read)
    Value(const Value &o) noexcept;
    Value(Value &&o) noexcept;
    Value &operator=(const Value &o) noexcept;
    Value &operator=(Value &&o) noexcept;
    ~Value();

    ValueType type() const { return ValueType(m_type); }
    bool isNull() const { return m_null; }
    bool isNumeric() const { return type() == ValueType::Decimal || type() == ValueType::Long; }

    // Accessors convert where the runtime does (a long reads as a decimal, a date as a datetime
    // at midnight); a null or inconvertible value gives the type's empty value.
    QString toString() const; // canonical text: decimals plain, dates ISO "YYYY-MM-DD",
        // times "HH:MM:SS", datetimes "YYYY-MM-DD HH:MM:SS", booleans "true"/"false"; null gives ""
    Decimal toDecimal() const;
    long long toLong() const;
    bool toBool() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const; // local time, as a wall-clock reading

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
    Value operator+(const Value &o) const; // numbers add; strings concatenate; date + long days
    Value operator-(const Value &o) const;
    Value operator*(const Value &o) const;
    Value operator/(const Value &o) const; // null on division by zero
    Value operator-() const;

    // Three-valued comparisons: nullopt when either side is null or the types do not compare.
    // Numbers compare with numbers, dates with datetimes (a date is midnight), by wall clock;
    // strings exactly (case-sensitive), as the runtime's '=' does.
    std::optional<int> compare(const Value &o) const; // <0, 0, >0
    bool equals(const Value &o) const;                // false when either is null
    bool lessThan(const Value &o) const;              // false when either is null
    // Total order for sorting: null first, then by compare(); strings compare without case;
    // types that do not compare are ordered string < number < date < time < boolean.
    static int sortCompare(const Value &a, const Value &b);
    // Same type, same nullness and same value (nulls are identical here): for change detection.
    bool identical(const Value &o) const;

    // The text of a string value where it is kept, without a copy (so without touching the
    // text's shared count); empty for a null or another type. Valid while the value is unchanged.
    QStringView stringView() const { return type() == ValueType::String && !m_null ? textView() : QStringView(); }

private:
    using TextBlock = QTypedArrayData<char16_t>;

    Value(ValueType t, bool null) noexcept;
    static Value dateTimeOf(qint64 msecs);
    static Value dateTimeOf(const QDate &d, const QTime &t);
    void setText(const QString &s);
    void release() noexcept
    {
        if (m_block && !m_text->deref())
            freeText();
        m_block = 0;
    }
    void freeText() noexcept;
    // What a value is left as when another takes its contents: a null string.
    void becomeNull() noexcept
    {
        m_type = quint64(ValueType::String);
        m_null = 1;
        m_block = 0;
        m_scale = 0;
        m_size = 0;
        m_int = 0;
    }
    // Both words as they are: member by member, the header's fields would be taken apart and
    // put together again for every value a list copies. (GCC 12 takes a value constructed in
    // a vector's end for one of no size and warns of the copy.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    void copyFrom(const Value &o) noexcept
    {
        std::memcpy(static_cast<void *>(this), &o, sizeof(Value));
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    QString text() const;
    QStringView textView() const;
    // Wall-clock day (Julian day number) and milliseconds into it, of a date or date-time.
    void dayAndTime(qint64 *day, int *msecs) const;

    quint64 m_type : 3; // ValueType
    quint64 m_null : 1;
    quint64 m_block : 1; // text: m_text is a shared block; otherwise m_chars is static or null
    quint64 m_scale : 5; // decimal
    quint64 m_size : 54; // text length
    union
    {
        qint64 m_int; // long, boolean, decimal coefficient, date (Julian day),
                      // time (ms into the day), date-time (ms since 1970 on the wall clock)
        TextBlock *m_text;
        const char16_t *m_chars;
    };
};

// The special members run for every value a buffer reads or moves, so they are inline.
inline Value::Value() noexcept : Value(ValueType::String, true) {}

inline Value::Value(ValueType t, bool null) noexcept
    : m_type(quint64(t)), m_null(null), m_block(0), m_scale(0), m_size(0), m_int(0)
{
}

inline Value::Value(const Value &o) noexcept
{
    copyFrom(o);
    if (m_block)
        m_text->ref();
}

inline Value::Value(Value &&o) noexcept
{
    copyFrom(o);
    o.becomeNull();
}

inline Value &Value::operator=(const Value &o) noexcept
{
    if (this != &o) {
        if (o.m_block)
            o.m_text->ref();
        release();
        copyFrom(o);
    }
    return *this;
}

inline Value &Value::operator=(Value &&o) noexcept
{
    if (this != &o) {
        release();
        copyFrom(o);
        o.becomeNull();
    }
    return *this;
}

inline Value::~Value()
{
    release();
}

} // namespace rt

// A value holds no pointer into itself, so containers may move it as plain bytes.
Q_DECLARE_TYPEINFO(rt::Value, Q_RELOCATABLE_TYPE);
