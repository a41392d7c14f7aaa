/*
 * Supplies the built-in functions of the expression language and the node that calls them.
 * findFunction() turns a name into an entry of the Functions table, and CallNode::evaluate() works
 * out the arguments, answers null itself where the entry asks for that, and otherwise hands the
 * values, context and row to the entry's function. Most functions convert their arguments with the
 * helpers at the top and turn a failed conversion into a typed null. They index their arguments
 * without checking how many there are, so a call must already respect the entry's argument limits.
 */
#include "dw/expression_functions.h"

#include "dw/date_text.h"
#include "dw/display_format.h"
#include "dw/expression.h"
#include "dw/expression_node.h"
#include "dw/expression_operators.h"

#include <climits>

namespace rt {

namespace {

using Args = std::vector<Value>;

// Lets the text functions take any type of value, converted the same way as string(x) without a
// format.
QString text(const Value &v)
{
    return formatGeneral(v);
}

// A boolean counts as 1 or 0, while dates and times fall to the default and give no number. So
// number(true) is 1 and number(today()) is null.
std::optional<Decimal> toNumber(const Value &v)
{
    switch (v.type()) {
    case ValueType::Decimal:
    case ValueType::Long: return v.toDecimal();
    case ValueType::Boolean: return Decimal(v.toBool() ? 1 : 0);
    case ValueType::String: return Decimal::parse(v.toString());
    default: return std::nullopt;
    }
}

std::optional<long long> toWhole(const Value &v)
{
    const std::optional<Decimal> d = toNumber(v);
    if (!d)
        return std::nullopt;
    // The fraction is cut toward zero, so 3.9 gives 3 and -3.9 gives -3. The range test must come
    // before toLongLong(), as a Decimal can hold values a long long cannot.
    const Decimal whole = d->truncate(0);
    if (whole > Decimal(LLONG_MAX) || whole < Decimal(LLONG_MIN))
        return std::nullopt;
    return whole.toLongLong();
}

// A count or position argument, kept inside int range.
int toCount(const Value &v)
{
    // An argument that is no number counts as 0, so left('abc', 'x') gives "".
    const long long n = toWhole(v).value_or(0);
    // Halving the int range leaves callers room to compute start - 1 or to negate the value, as
    // scaled() does, without overflow.
    return static_cast<int>(std::clamp<long long>(n, INT_MIN / 2, INT_MAX / 2));
}

std::optional<QDate> toDate(const Value &v)
{
    switch (v.type()) {
    case ValueType::Date:
    case ValueType::DateTime: return v.toDate();
    case ValueType::String: return dateFromText(v.toString());
    default: return std::nullopt;
    }
}

std::optional<QTime> toTime(const Value &v)
{
    switch (v.type()) {
    case ValueType::Time:
    case ValueType::DateTime: return v.toTime();
    case ValueType::String:
        if (auto t = timeFromText(v.toString()))
            return t;
        // Text holding both a date and a time is tried second, and only its time part is kept.
        if (auto dt = dateTimeFromText(v.toString()))
            return dt->time();
        return std::nullopt;
    default: return std::nullopt;
    }
}

Value orNull(const std::optional<QDate> &d)
{
    // Qt builds an invalid QDate from impossible parts, so date(2023, 2, 30) ends here as a null
    // date. The QTime overload does the same for time(25, 0, 0).
    return d && d->isValid() ? Value(*d) : Value::null(ValueType::Date);
}
Value orNull(const std::optional<QTime> &t)
{
    return t && t->isValid() ? Value(*t) : Value::null(ValueType::Time);
}
Value orNull(const std::optional<Decimal> &d)
{
    // An overflowed result becomes null here instead of travelling on into further arithmetic.
    return d && !d->isOverflow() ? Value(*d) : Value::null(ValueType::Decimal);
}
Value orNull(const std::optional<long long> &n)
{
    return n ? Value(*n) : Value::null(ValueType::Long);
}

// Keeps a long a long when the operation cannot leave the integers.
Value sameKind(const Value &original, const Decimal &result)
{
    // The range test matters for abs() of the smallest long: its result is one above LLONG_MAX and
    // so stays a Decimal.
    if (original.type() == ValueType::Long && result.scale() == 0 && result >= Decimal(LLONG_MIN)
        && result <= Decimal(LLONG_MAX))
        return Value(result.toLongLong());
    return orNull(std::optional<Decimal>(result));
}

// Negative places work on digits left of the point. For 1270 and -2 the factor is 100 and the
// quotient 12.7, which rounds to 13 and gives 1300, or truncates to 12 and gives 1200.
Decimal scaled(const Decimal &x, int places, bool round)
{
    if (places >= 0) {
        places = std::min(places, Decimal::MaxScale);
        return round ? x.round(places) : x.truncate(places);
    }
    Decimal factor(1);
    // The cap on the loop keeps a huge negative argument, which toCount() lets reach about minus
    // one thousand million, from multiplying that many times.
    for (int i = 0; i < std::min(-places, Decimal::MaxDigits); ++i)
        factor = factor * Decimal(10);
    const Decimal q = x.divide(factor).value_or(Decimal());
    return (round ? q.round(0) : q.truncate(0)) * factor;
}

Value fnIsNull(const Args &a, const ExpressionContext &, int)
{
    // Reached with a null only because the table entry switches off the null shortcut in
    // CallNode::evaluate().
    return Value(a[0].isNull());
}

Value fnString(const Args &a, const ExpressionContext &, int)
{
    return Value(a.size() > 1 ? formatValue(a[0], a[1].toString()) : formatGeneral(a[0]));
}

Value fnNumber(const Args &a, const ExpressionContext &, int)
{
    return orNull(toNumber(a[0]));
}
// Serves integer() and long(), which cut toward zero, unlike int(), which goes down: integer(-2.5)
// is -2 but int(-2.5) is -3.
Value fnInteger(const Args &a, const ExpressionContext &, int)
{
    return orNull(toWhole(a[0]));
}

Value fnDate(const Args &a, const ExpressionContext &, int)
{
    if (a.size() == 3)
        return orNull(std::optional<QDate>(QDate(toCount(a[0]), toCount(a[1]), toCount(a[2]))));
    return orNull(toDate(a[0]));
}

Value fnTime(const Args &a, const ExpressionContext &, int)
{
    if (a.size() == 3)
        return orNull(std::optional<QTime>(QTime(toCount(a[0]), toCount(a[1]), toCount(a[2]))));
    return orNull(toTime(a[0]));
}

Value fnDateTime(const Args &a, const ExpressionContext &, int)
{
    if (a.size() == 1) {
        if (a[0].type() == ValueType::DateTime)
            return a[0];
        // A date alone becomes midnight of that day.
        if (a[0].type() == ValueType::Date)
            return Value(QDateTime(a[0].toDate(), QTime(0, 0)));
        if (a[0].type() == ValueType::String) {
            if (auto dt = dateTimeFromText(a[0].toString()))
                return Value(*dt);
        }
        return Value::null(ValueType::DateTime);
    }
    // Either argument may itself be a datetime; the first then gives only its date and the second
    // only its time.
    const std::optional<QDate> d = toDate(a[0]);
    const std::optional<QTime> t = toTime(a[1]);
    if (!d || !t)
        return Value::null(ValueType::DateTime);
    return Value(QDateTime(*d, *t));
}

// Taking the member function as a template argument yields a separate plain function for each date
// part, which the table can then store as a pointer.
template <int (QDate::*part)() const>
Value fnDatePart(const Args &a, const ExpressionContext &, int)
{
    const std::optional<QDate> d = toDate(a[0]);
    return d ? Value(((*d).*part)()) : Value::null(ValueType::Long);
}

template <int (QTime::*part)() const>
Value fnTimePart(const Args &a, const ExpressionContext &, int)
{
    const std::optional<QTime> t = toTime(a[0]);
    return t ? Value((*t.*part)()) : Value::null(ValueType::Long);
}

Value fnRelativeDate(const Args &a, const ExpressionContext &, int)
{
    // The day count may be negative: 1 March 2024 with -1 gives 29 February 2024.
    const std::optional<QDate> d = toDate(a[0]);
    return d ? orNull(std::optional<QDate>(d->addDays(toCount(a[1])))) : Value::null(ValueType::Date);
}

Value fnDaysAfter(const Args &a, const ExpressionContext &, int)
{
    const std::optional<QDate> from = toDate(a[0]);
    const std::optional<QDate> to = toDate(a[1]);
    // The result is negative when the second date is the earlier one: from the 10th to the 7th of
    // a month is -3.
    return from && to ? Value(from->daysTo(*to)) : Value::null(ValueType::Long);
}

// clang-format off
Value fnUpper(const Args &a, const ExpressionContext &, int) { return Value(text(a[0]).toUpper()); }
Value fnLower(const Args &a, const ExpressionContext &, int) { return Value(text(a[0]).toLower()); }
// trimmed() removes tabs and line breaks as well as spaces, in step with isSpace() in the
// one-sided trims.
Value fnTrim(const Args &a, const ExpressionContext &, int) { return Value(text(a[0]).trimmed()); }
// clang-format on

Value fnLeftTrim(const Args &a, const ExpressionContext &, int)
{
    const QString s = text(a[0]);
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return Value(s.mid(i));
}

Value fnRightTrim(const Args &a, const ExpressionContext &, int)
{
    QString s = text(a[0]);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return Value(s);
}

Value fnLeft(const Args &a, const ExpressionContext &, int)
{
    // QString::left() returns the whole string for a negative length, so the count is raised to 0
    // first; right() and mid() need the same guard.
    return Value(text(a[0]).left(std::max(0, toCount(a[1]))));
}

Value fnRight(const Args &a, const ExpressionContext &, int)
{
    return Value(text(a[0]).right(std::max(0, toCount(a[1]))));
}

// 1-based start; a start before 1 or past the end gives "".
Value fnMid(const Args &a, const ExpressionContext &, int)
{
    const QString s = text(a[0]);
    const int start = toCount(a[1]);
    if (start < 1 || start > s.size())
        return Value(QString());
    if (a.size() < 3)
        return Value(s.mid(start - 1));
    // Positions are 1-based and QString's are 0-based, hence start - 1: mid('abcdef', 2, 3) reads
    // from index 1 and gives "bcd".
    return Value(s.mid(start - 1, std::max(0, toCount(a[2]))));
}

Value fnLen(const Args &a, const ExpressionContext &, int)
{
    // Counts UTF-16 units, so a character outside the basic plane counts as two; mid() and pos()
    // use the same units, which keeps their positions consistent with this length.
    return Value(static_cast<long long>(text(a[0]).size()));
}

// 1-based position of `sub` at or after `start`, 0 when absent; case matters.
Value fnPos(const Args &a, const ExpressionContext &, int)
{
    const QString s = text(a[0]);
    const QString sub = text(a[1]);
    const int start = a.size() > 2 ? toCount(a[2]) : 1;
    // indexOf() would report an empty search text as found, so that case is answered with 0
    // beforehand.
    if (sub.isEmpty() || start < 1 || start > s.size())
        return Value(0);
    // Adding 1 makes the index 1-based and also turns the -1 for "not found" into 0. For
    // pos('banana', 'a', 3) the search starts at index 2, finds index 3 and gives 4.
    return Value(static_cast<long long>(s.indexOf(sub, start - 1) + 1));
}

// replace(s, start, count, with): `count` characters from 1-based `start` become `with`.
Value fnReplace(const Args &a, const ExpressionContext &, int)
{
    QString s = text(a[0]);
    const int start = toCount(a[1]);
    // One position past the end is allowed and appends: replace('abc', 4, 0, 'd') gives "abcd".
    // Starts beyond that, or below 1, return the text unchanged.
    if (start < 1 || start > s.size() + 1)
        return Value(s);
    return Value(s.replace(start - 1, std::max(0, toCount(a[2])), text(a[3])));
}

// clang-format off
Value fnToday(const Args &, const ExpressionContext &ctx, int) { return Value(ctx.now().date()); }
// Like today(), this reads the context's clock, so a context that overrides now() governs both.
Value fnNow(const Args &, const ExpressionContext &ctx, int) { return Value(ctx.now()); }
Value fnPage(const Args &, const ExpressionContext &ctx, int) { return Value(ctx.page()); }
Value fnPageCount(const Args &, const ExpressionContext &ctx, int)
{
    const int count = ctx.pageCount();
    return count > 0 ? Value(count) : Value::null(ValueType::Long);
}
Value fnGetRow(const Args &, const ExpressionContext &, int row) { return Value(row + 1); }
Value fnRowCount(const Args &, const ExpressionContext &ctx, int) { return Value(ctx.rowCount()); }
Value fnIsRowNew(const Args &, const ExpressionContext &ctx, int row) { return Value(ctx.isRowNew(row)); }
// clang-format on

Value fnAbs(const Args &a, const ExpressionContext &, int)
{
    const std::optional<Decimal> d = toNumber(a[0]);
    return d ? sameKind(a[0], d->abs()) : Value::null(ValueType::Decimal);
}

Value fnRound(const Args &a, const ExpressionContext &, int)
{
    const std::optional<Decimal> d = toNumber(a[0]);
    return d ? sameKind(a[0], scaled(*d, toCount(a[1]), true)) : Value::null(ValueType::Decimal);
}

Value fnTruncate(const Args &a, const ExpressionContext &, int)
{
    const std::optional<Decimal> d = toNumber(a[0]);
    return d ? sameKind(a[0], scaled(*d, toCount(a[1]), false)) : Value::null(ValueType::Decimal);
}

// Rounds toward minus infinity (int) or plus infinity (ceiling).
template <bool up>
Value fnWhole(const Args &a, const ExpressionContext &, int)
{
    const std::optional<Decimal> d = toNumber(a[0]);
    if (!d)
        return Value::null(ValueType::Decimal);
    Decimal w = d->truncate(0);
    // Truncation already moves toward zero, so only the other side needs a step: ceiling(2.1) goes
    // from 2 to 3, while ceiling(-2.1) stays at -2. Whole numbers are left alone by the first
    // test.
    if (w != *d && (up ? !d->isNegative() : d->isNegative()))
        w = w + Decimal(up ? 1 : -1);
    return sameKind(a[0], w);
}

// Remainder with the sign of the dividend; null when dividing by zero.
Value fnMod(const Args &a, const ExpressionContext &, int)
{
    const std::optional<Decimal> x = toNumber(a[0]);
    const std::optional<Decimal> y = toNumber(a[1]);
    // The zero test stands before both branches, because integer % by zero is undefined in C++.
    if (!x || !y || y->isZero())
        return Value::null(ValueType::Decimal);
    if (a[0].type() == ValueType::Long && a[1].type() == ValueType::Long) {
        // The smallest long % -1 overflows in C++, and every whole number leaves remainder 0 here,
        // so the division is skipped.
        if (a[1].toLong() == -1)
            return Value(0);
        return Value(a[0].toLong() % a[1].toLong());
    }
    // For mod(-7.5, 2) the quotient -3.75 is cut to -3, and -7.5 minus -6 leaves -1.5.
    const Decimal q = x->divide(*y).value_or(Decimal()).truncate(0);
    return orNull(std::optional<Decimal>(*x - q * *y));
}

template <bool wantMax>
Value fnPick(const Args &a, const ExpressionContext &, int)
{
    const std::optional<int> order = expr::compare(a[0], a[1]);
    if (!order)
        return Value();
    // For 3 and 5 the order is negative, so max takes the second value and min the first. The
    // chosen argument is returned as it came, with its own type.
    return (*order >= 0) == wantMax ? a[0] : a[1];
}

constexpr ValueType S = ValueType::String;
constexpr ValueType D = ValueType::Decimal;
constexpr ValueType L = ValueType::Long;

// Names must be in lower case here, because findFunction() lowers only the name it looks for. The
// flag makes a null argument give null without a call, and the type is the one that null carries;
// a function's own result may differ, as abs() of a long gives a long under a Decimal entry.
const FunctionSpec Functions[] = {
    {"isnull", 1, 1, false, ValueType::Boolean, fnIsNull},
    {"string", 1, 2, true, S, fnString},
    {"number", 1, 1, true, D, fnNumber},
    {"dec", 1, 1, true, D, fnNumber},
    {"integer", 1, 1, true, L, fnInteger},
    {"long", 1, 1, true, L, fnInteger},
    {"date", 1, 3, true, ValueType::Date, fnDate},
    {"datetime", 1, 2, true, ValueType::DateTime, fnDateTime},
    {"time", 1, 3, true, ValueType::Time, fnTime},
    {"year", 1, 1, true, L, fnDatePart<&QDate::year>},
    {"month", 1, 1, true, L, fnDatePart<&QDate::month>},
    {"day", 1, 1, true, L, fnDatePart<&QDate::day>},
    {"hour", 1, 1, true, L, fnTimePart<&QTime::hour>},
    {"minute", 1, 1, true, L, fnTimePart<&QTime::minute>},
    {"second", 1, 1, true, L, fnTimePart<&QTime::second>},
    {"relativedate", 2, 2, true, ValueType::Date, fnRelativeDate},
    {"daysafter", 2, 2, true, L, fnDaysAfter},
    {"upper", 1, 1, true, S, fnUpper},
    {"lower", 1, 1, true, S, fnLower},
    {"trim", 1, 1, true, S, fnTrim},
    {"lefttrim", 1, 1, true, S, fnLeftTrim},
    {"righttrim", 1, 1, true, S, fnRightTrim},
    {"left", 2, 2, true, S, fnLeft},
    {"right", 2, 2, true, S, fnRight},
    {"mid", 2, 3, true, S, fnMid},
    {"len", 1, 1, true, L, fnLen},
    {"pos", 2, 3, true, L, fnPos},
    {"replace", 4, 4, true, S, fnReplace},
    {"today", 0, 0, false, ValueType::Date, fnToday},
    {"now", 0, 0, false, ValueType::DateTime, fnNow},
    {"page", 0, 0, false, L, fnPage},
    {"pagecount", 0, 0, false, L, fnPageCount},
    {"getrow", 0, 0, false, L, fnGetRow},
    {"rowcount", 0, 0, false, L, fnRowCount},
    {"isrownew", 0, 0, false, ValueType::Boolean, fnIsRowNew},
    {"abs", 1, 1, true, D, fnAbs},
    {"round", 2, 2, true, D, fnRound},
    {"truncate", 2, 2, true, D, fnTruncate},
    {"int", 1, 1, true, D, fnWhole<false>},
    {"ceiling", 1, 1, true, D, fnWhole<true>},
    {"mod", 2, 2, true, D, fnMod},
    {"max", 2, 2, true, D, fnPick<true>},
    {"min", 2, 2, true, D, fnPick<false>},
};

} // namespace

// The pointer refers to the static table, so it stays valid and the caller does not own it; an
// unknown name gives nullptr.
const FunctionSpec *findFunction(const QString &name)
{
    const QString lower = name.toLower();
    for (const FunctionSpec &f : Functions) {
        if (lower == QLatin1String(f.name))
            return &f;
    }
    return nullptr;
}

void CallNode::forEachChild(const std::function<void(const ExpressionNode &)> &f) const
{
    for (const NodePtr &n : m_args)
        f(*n);
}

Value CallNode::evaluate(const ExpressionContext &ctx, int row) const
{
    std::vector<Value> values;
    values.reserve(m_args.size());
    for (const NodePtr &n : m_args) {
        values.push_back(n->evaluate(ctx, row));
        // Stops at the first null, so arguments to the right of it are not evaluated at all.
        if (m_function->nullGivesNull && values.back().isNull())
            return Value::null(m_function->resultType);
    }
    return m_function->call(values, ctx, row);
}

} // namespace rt
