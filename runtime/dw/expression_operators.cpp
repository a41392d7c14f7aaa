/*
 * Implements the operators on Value: truth for conditions, arithmetic and negate for results,
 * compare for ordering. arithmetic sorts its operands in the order text, null, numbers, the rest,
 * and sends numbers down a long or a decimal path; the long path falls back to the decimal one on
 * overflow. Numeric results that do not fit a Decimal come back as null rather than as an error.
 */
#include "dw/expression_operators.h"

#include "dw/date_text.h"
#include "dw/display_format.h"

#include <climits>
#include <cmath>

namespace rt::expr {

namespace {

bool isTemporal(ValueType t)
{
    return t == ValueType::Date || t == ValueType::DateTime || t == ValueType::Time;
}

Value nullDecimal()
{
    return Value::null(ValueType::Decimal);
}

// Turns decimal overflow into null so that an overflowed Decimal does not end up in a Value.
Value checked(const Decimal &d)
{
    return d.isOverflow() ? nullDecimal() : Value(d);
}

std::optional<Decimal> power(const Decimal &base, const Decimal &exponent)
{
    // Whole exponents up to 1000 either way stay in Decimal and use repeated squaring: for 2^10
    // the factor runs 2, 4, 16, 256 and the set bits of 10 pick 4 * 256 = 1024. Exponent 0 gives
    // 1, for base 0 too.
    if (exponent == exponent.truncate(0) && exponent.abs() <= Decimal(1000)) {
        long long n = exponent.toLongLong();
        const bool reciprocal = n < 0;
        n = reciprocal ? -n : n;
        Decimal result(1);
        Decimal factor = base;
        while (n > 0) {
            if (n & 1)
                result = result * factor;
            n >>= 1;
            if (n > 0)
                factor = factor * factor;
        }
        if (result.isOverflow())
            return std::nullopt;
        // A negative exponent inverts at the end: 2^-2 is 1 / 4 = 0.25.
        return reciprocal ? Decimal(1).divide(result) : result;
    }
    // A fractional power cannot be exact anyway.
    const double r = std::pow(base.toDouble(), exponent.toDouble());
    // pow gives NaN for a negative base with a fractional exponent and infinity on overflow; both
    // become null.
    if (!std::isfinite(r))
        return std::nullopt;
    const Decimal d = Decimal::fromDouble(r);
    if (d.isOverflow())
        return std::nullopt;
    return d;
}

Value longArithmetic(BinaryOp op, long long x, long long y)
{
    long long r = 0;
    bool overflow = false;
    switch (op) {
    case BinaryOp::Add: overflow = __builtin_add_overflow(x, y, &r); break;
    case BinaryOp::Subtract: overflow = __builtin_sub_overflow(x, y, &r); break;
    case BinaryOp::Multiply: overflow = __builtin_mul_overflow(x, y, &r); break;
    default: overflow = true; break;
    }
    if (!overflow)
        return Value(r);
    // Repeats the operation in Decimal. The operand types now lead arithmetic to decimalArithmetic
    // and not back here: 9223372036854775807 + 1 gives 9223372036854775808.
    return arithmetic(op, Value(Decimal(x)), Value(Decimal(y)));
}

Value decimalArithmetic(BinaryOp op, const Decimal &x, const Decimal &y)
{
    switch (op) {
    case BinaryOp::Add: return checked(x + y);
    case BinaryOp::Subtract: return checked(x - y);
    case BinaryOp::Multiply: return checked(x * y);
    case BinaryOp::Divide: {
        // Null has two sources here: no quotient at all, or one that overflows.
        const std::optional<Decimal> q = x.divide(y);
        return q ? checked(*q) : nullDecimal();
    }
    case BinaryOp::Power: {
        const std::optional<Decimal> p = power(x, y);
        return p ? checked(*p) : nullDecimal();
    }
    default: return nullDecimal();
    }
}

// Reads text as the given temporal type; nullopt when it does not parse or the type is not
// temporal.
std::optional<Value> asTemporal(const QString &text, ValueType type)
{
    switch (type) {
    case ValueType::Date:
        if (auto d = dateFromText(text))
            return Value(*d);
        break;
    case ValueType::DateTime:
        if (auto dt = dateTimeFromText(text))
            return Value(*dt);
        break;
    case ValueType::Time:
        if (auto t = timeFromText(text))
            return Value(*t);
        break;
    default: break;
    }
    return std::nullopt;
}

} // namespace

bool truth(const Value &v)
{
    if (v.isNull())
        return false;
    // Text and dates count as false whatever they hold, even the text 'true'.
    switch (v.type()) {
    case ValueType::Boolean: return v.toBool();
    case ValueType::Long: return v.toLong() != 0;
    case ValueType::Decimal: return !v.toDecimal().isZero();
    default: return false;
    }
}

Value arithmetic(BinaryOp op, const Value &a, const Value &b)
{
    // Text is tested before null so that a text operand fixes the result type: 'No. ' + 5 is 'No.
    // 5', and with a null on either side the result is a null String.
    if (op == BinaryOp::Add && (a.type() == ValueType::String || b.type() == ValueType::String)) {
        if (a.isNull() || b.isNull())
            return Value::null(ValueType::String);
        return Value(formatGeneral(a) + formatGeneral(b));
    }
    if (a.isNull() || b.isNull()) {
        // Division and power yield decimals, so their null is a decimal null too. Outside the
        // numeric cases the null takes the type of the operand that has a value.
        if (a.isNumeric() || b.isNumeric() || op == BinaryOp::Divide || op == BinaryOp::Power)
            return nullDecimal();
        return Value::null(a.isNull() ? b.type() : a.type());
    }
    if (a.isNumeric() && b.isNumeric()) {
        // Divide and Power are kept off the long path, so 7 / 2 is 3.5 and 6 / 2 is a Decimal as
        // well.
        if (a.type() == ValueType::Long && b.type() == ValueType::Long
            && (op == BinaryOp::Add || op == BinaryOp::Subtract || op == BinaryOp::Multiply))
            return longArithmetic(op, a.toLong(), b.toLong());
        return decimalArithmetic(op, a.toDecimal(), b.toDecimal());
    }
    // Dates and anything else: the value type's own rules (date + days, ...).
    switch (op) {
    case BinaryOp::Add: return a + b;
    case BinaryOp::Subtract: return a - b;
    case BinaryOp::Multiply: return a * b;
    case BinaryOp::Divide: return a / b;
    default: return nullDecimal();
    }
}

Value negate(const Value &v)
{
    if (v.isNull())
        return v;
    // LLONG_MIN has no positive long counterpart, so it goes on to the decimal branch, which gives
    // 9223372036854775808.
    if (v.type() == ValueType::Long && v.toLong() != LLONG_MIN)
        return Value(-v.toLong());
    if (v.isNumeric())
        return checked(-v.toDecimal());
    return Value::null(v.type());
}

std::optional<int> compare(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    if (a.isNumeric() && b.isNumeric()) {
        // Both sides go through Decimal, so a Long 2 equals a Decimal 2.0.
        const std::strong_ordering order = a.toDecimal() <=> b.toDecimal();
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    // The text is converted to the type of the other side, so the recursive call no longer meets a
    // text operand. Unreadable text gives no order, which BinaryNode turns into false.
    if (a.type() == ValueType::String && isTemporal(b.type())) {
        const std::optional<Value> converted = asTemporal(a.toString(), b.type());
        return converted ? compare(*converted, b) : std::nullopt;
    }
    if (isTemporal(a.type()) && b.type() == ValueType::String) {
        const std::optional<Value> converted = asTemporal(b.toString(), a.type());
        return converted ? compare(a, *converted) : std::nullopt;
    }
    // true equals 1 but not 2, since the boolean becomes a number and the number is not tested for
    // truth.
    if (a.type() == ValueType::Boolean && b.isNumeric())
        return compare(Value(a.toBool() ? 1 : 0), b);
    if (a.isNumeric() && b.type() == ValueType::Boolean)
        return compare(a, Value(b.toBool() ? 1 : 0));
    // A mixed pair is read as QDateTime on both sides, so the time of day takes part.
    if ((a.type() == ValueType::Date && b.type() == ValueType::DateTime)
        || (a.type() == ValueType::DateTime && b.type() == ValueType::Date)) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return a.compare(b);
}

} // namespace rt::expr
