/*
 * Reads, converts, combines and compares null-aware values held as a header word and one payload
 * word. Constructors choose the payload form, accessors read it back leniently with empty results,
 * and convertTo refuses with nullopt what does not fit, so a refusal stays apart from a null.
 * Arithmetic settles the result type first and then gives null of that type for null operands or
 * overflow. The comparison helpers build on compare, while sortCompare adds places for nulls and
 * unrelated types. toVariant and fromVariant carry values to and from storage, the latter mostly
 * through convertTo. Text shares the counted block of its QString, so references must stay
 * balanced.
 */
#include "core/value.h"

#include "core/datetime.h"
#include "core/stored_figures.h"
#include "core/typed_figure.h"

#include <cmath>
#include <limits>

namespace rt {

// The names returned here must stay readable by parseTypeName, since a type is expected to survive
// the trip through its name and back.
QString typeName(ValueType t)
{
    switch (t) {
    case ValueType::String: return QStringLiteral("string");
    case ValueType::Decimal: return QStringLiteral("decimal");
    case ValueType::Long: return QStringLiteral("long");
    case ValueType::Date: return QStringLiteral("date");
    case ValueType::Time: return QStringLiteral("time");
    case ValueType::DateTime: return QStringLiteral("datetime");
    case ValueType::Boolean: return QStringLiteral("boolean");
    }
    return {};
}

// Matching ignores case and outer spaces but is otherwise exact, so "long long" is no type
// although "long" is.
std::optional<ValueType> parseTypeName(const QString &text)
{
    QString name = text.trimmed().toLower();
    // A length or precision in parentheses ("char(40)", "decimal(4)") does not change the type.
    const qsizetype open = name.indexOf(u'(');
    if (open >= 0) {
        if (!name.endsWith(u')'))
            return std::nullopt;
        // For "char ( 10 )" the parenthesis is at 5 and the size is 11, so four characters from 6
        // on are taken and trimmed to "10".
        const QString inner = name.mid(open + 1, name.size() - open - 2).trimmed();
        bool ok = false;
        // The call has to come before the test of ok, which it fills in. Empty parentheses, "x"
        // and "-1" are refused here.
        if (inner.toInt(&ok) < 0 || !ok)
            return std::nullopt;
        name = name.left(open).trimmed();
        // Just these four names may carry a length or precision; "date(3)" is refused even though
        // "date" alone is a type.
        if (name != u"char" && name != u"varchar" && name != u"decimal" && name != u"string")
            return std::nullopt;
    }
    if (name == u"string" || name == u"char" || name == u"varchar")
        return ValueType::String;
    if (name == u"decimal" || name == u"number" || name == u"real")
        return ValueType::Decimal;
    if (name == u"long" || name == u"integer" || name == u"int" || name == u"ulong")
        return ValueType::Long;
    if (name == u"date")
        return ValueType::Date;
    if (name == u"time")
        return ValueType::Time;
    if (name == u"datetime" || name == u"timestamp")
        return ValueType::DateTime;
    if (name == u"boolean" || name == u"bool")
        return ValueType::Boolean;
    return std::nullopt;
}

namespace {

constexpr qint64 MsPerDay = 86400000;
constexpr qint64 EpochDay = 2440588; // Julian day of 1970-01-01

// Types that compare with each other share a group; sorting orders unrelated groups by number.
int typeGroup(ValueType t)
{
    // The numbers are the sort order itself: sortCompare puts a lower group first, so renumbering
    // them reorders mixed columns.
    switch (t) {
    case ValueType::String: return 0;
    case ValueType::Decimal:
    case ValueType::Long: return 1;
    case ValueType::Date:
    case ValueType::DateTime: return 2;
    case ValueType::Time: return 3;
    case ValueType::Boolean: return 4;
    }
    return 5;
}

int sign(long long v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Compares instead of subtracting, because the difference of two distant 64-bit numbers can
// overflow and turn the sign round.
template <class T>
int order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::optional<long long> integralLong(const Decimal &d)
{
    if (d.scale() != 0 || d.isOverflow())
        return std::nullopt;
    const __int128 c = d.coefficient();
    if (c > std::numeric_limits<long long>::max() || c < std::numeric_limits<long long>::min())
        return std::nullopt;
    return static_cast<long long>(c);
}

// Takes three spellings for each answer, in any case and with spaces around them. Other text gives
// nullopt, which toBool reads as false and convertTo passes on as a refusal.
std::optional<bool> parseBool(QStringView text)
{
    const QStringView s = text.trimmed();
    for (const char16_t *yes : {u"true", u"1", u"yes"}) {
        if (s.compare(QStringView(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char16_t *no : {u"false", u"0", u"no"}) {
        if (s.compare(QStringView(no), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}

// Turns an overflowed result into a null decimal, so 999999999999999999 + 1 gives null and not a
// wrong number.
Value decimalResult(const Decimal &d)
{
    if (d.isOverflow())
        return Value::null(ValueType::Decimal);
    return Value(d);
}

// Division in C++ cuts toward zero, which would put moments before 1970 on the wrong day. For -1
// and 86400000 the quotient is 0 with a remainder and differing signs, so the result becomes -1.
// The divisor must not be zero.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// ---- representation ----

static_assert(sizeof(Value) == 2 * sizeof(qint64), "a value is a header word and a payload word");

// Reached from release() when the last reference has gone, while m_text still points to the block.
// Characters need no destructor, so the block can be given back as it is.
void Value::freeText() noexcept
{
    TextBlock::deallocate(m_text);
}

// A QString is its block, where the text starts in it, and the length. Text that starts at
// the beginning of its block is kept as the block alone; other text (rare: the front of a
// string removed in place) is copied first. Text without a block (literals, null) keeps its
// pointer, as a copy of such a QString does.
void Value::setText(const QString &s)
{
    // The cast is for access alone: data_ptr() does not detach the string, and nothing is written
    // through it.
    QStringPrivate &d = const_cast<QString &>(s).data_ptr();
    TextBlock *block = d.d_ptr();
    // text() and textView() find the characters from the start of the block. With "xx" removed
    // from the front of "xxabcdef" in place, they would begin two characters too early, so such
    // text is copied into a block of its own.
    if (block && d.freeSpaceAtBegin() != 0) {
        setText(QString(s.constData(), s.size()));
        return;
    }
    release();
    m_size = quint64(s.size());
    if (block) {
        // This reference keeps the characters alive after the QString is gone; release() gives it
        // back.
        block->ref();
        m_text = block;
        // Tells which union member holds the text, and so whether there is a reference to drop
        // later.
        m_block = 1;
    } else {
        // A null QString leaves a null pointer here, which is how an empty text made from it still
        // reads back as a null QString.
        m_chars = d.data();
    }
}

QString Value::text() const
{
    // Without a block the QString merely points at the characters and owns nothing; a null pointer
    // gives a null QString.
    if (!m_block)
        return QString(QStringPrivate(nullptr, const_cast<char16_t *>(m_chars), qsizetype(m_size)));
    // The QString built next takes over one reference and drops it when destroyed, without adding
    // one itself. Leaving this out would free the block while the value still uses it.
    m_text->ref();
    return QString(QStringPrivate(m_text, TextBlock::dataStart(m_text, alignof(TextBlock::AlignmentDummy)),
                                  qsizetype(m_size)));
}

// Checks neither type nor null flag. Callers must know that the value is a string, since for other
// types the payload is a number and not a pointer.
QStringView Value::textView() const
{
    const char16_t *chars = m_block ? TextBlock::dataStart(m_text, alignof(TextBlock::AlignmentDummy)) : m_chars;
    return QStringView(chars, qsizetype(m_size));
}

Value Value::dateTimeOf(qint64 msecs)
{
    Value v(ValueType::DateTime, false);
    v.m_int = msecs;
    return v;
}

// Null when the date or time is invalid, or the moment lies beyond what 64-bit milliseconds
// hold (beyond any QDateTime).
Value Value::dateTimeOf(const QDate &d, const QTime &t)
{
    qint64 msecs = 0;
    // Validity comes first so that no arithmetic is done on an invalid date. 1970-01-02 01:00 is
    // one day past the epoch: 86400000 + 3600000 = 90000000 ms.
    if (!d.isValid() || !t.isValid() || __builtin_mul_overflow(d.toJulianDay() - EpochDay, MsPerDay, &msecs)
        || __builtin_add_overflow(msecs, qint64(t.msecsSinceStartOfDay()), &msecs))
        return null(ValueType::DateTime);
    return dateTimeOf(msecs);
}

// Meant for dates and date-times, whose payloads differ in unit: a date already holds its day
// number, a date-time holds milliseconds.
void Value::dayAndTime(qint64 *day, int *msecs) const
{
    if (type() == ValueType::Date) {
        *day = m_int;
        *msecs = 0;
        return;
    }
    // Rounding down keeps the time part between 0 and 86399999. For -1 ms the day is -1, that is
    // Julian day 2440587, and the rest is 86399999: 1969-12-31 23:59:59.999.
    const qint64 days = floorDiv(m_int, MsPerDay);
    *day = days + EpochDay;
    *msecs = int(m_int - days * MsPerDay);
}

Value Value::null(ValueType t)
{
    return Value(t, true);
}

Value::Value(const QString &s) : Value(ValueType::String, false)
{
    setText(s);
}

Value::Value(const char *s) : Value(QString::fromUtf8(s)) {}

// Starts out as a null decimal and becomes a number once the checks have passed, so a decimal that
// cannot be held leaves a proper null behind.
Value::Value(const Decimal &d) : Value(ValueType::Decimal, true)
{
    // A storable decimal has at most 18 digits, so its coefficient fits 64 bits.
    const __int128 c = d.coefficient();
    if (d.isOverflow() || c > std::numeric_limits<qint64>::max() || c < std::numeric_limits<qint64>::min())
        return;
    m_null = 0;
    m_int = qint64(c);
    m_scale = quint64(d.scale());
}

Value::Value(long long v) : Value(ValueType::Long, false)
{
    m_int = v;
}

Value::Value(int v) : Value(static_cast<long long>(v)) {}

Value::Value(bool b) : Value(ValueType::Boolean, false)
{
    m_int = b;
}

// An invalid date becomes a null of type date, with the payload left at zero.
Value::Value(const QDate &d) : Value(ValueType::Date, !d.isValid())
{
    if (d.isValid())
        m_int = d.toJulianDay();
}

Value::Value(const QTime &t) : Value(ValueType::Time, !t.isValid())
{
    if (t.isValid())
        m_int = t.msecsSinceStartOfDay();
}

// Takes the date and time as dt itself shows them, without converting to a common zone: 10:00 UTC
// and 10:00 at one hour's offset become the same value.
Value::Value(const QDateTime &dt) : Value(dt.isValid() ? dateTimeOf(dt.date(), dt.time()) : null(ValueType::DateTime))
{
}

// ---- accessors ----

QString Value::toString() const
{
    // A null gives a null QString, while an empty text made from a block gives an empty one that
    // is not null.
    if (m_null)
        return {};
    switch (type()) {
    case ValueType::String: return text();
    case ValueType::Decimal: return toDecimal().toString();
    case ValueType::Long: return QString::number(m_int);
    case ValueType::Date: return isoDate(toDate());
    case ValueType::Time: return isoTime(toTime());
    // The text ends at whole seconds, so milliseconds held in the value are lost in text and in
    // storage.
    case ValueType::DateTime: return isoDateTime(toDate(), toTime());
    case ValueType::Boolean: return m_int ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

Decimal Value::toDecimal() const
{
    if (m_null)
        return {};
    switch (type()) {
    case ValueType::Decimal: return Decimal(m_int, int(m_scale), true);
    case ValueType::Long: return Decimal(m_int);
    case ValueType::Boolean: return Decimal(m_int ? 1 : 0);
    // Text that is no number reads as the empty decimal. Code that must notice bad text has to use
    // convertTo.
    case ValueType::String: return Decimal::parse(text()).value_or(Decimal());
    default: return {};
    }
}

long long Value::toLong() const
{
    if (m_null)
        return 0;
    if (type() == ValueType::Long)
        return m_int;
    // Goes through the decimal, which cuts the fraction off: -7.9 gives -7. convertTo refuses the
    // same value.
    return toDecimal().toLongLong();
}

bool Value::toBool() const
{
    if (m_null)
        return false;
    switch (type()) {
    case ValueType::Boolean:
    case ValueType::Decimal:
    // For a decimal this is the coefficient, which is zero just when the number is, whatever the
    // scale: 0.01 has coefficient 1 and is true.
    case ValueType::Long: return m_int != 0;
    case ValueType::String: return parseBool(textView()).value_or(false);
    default: return false;
    }
}

QDate Value::toDate() const
{
    if (m_null)
        return {};
    switch (type()) {
    case ValueType::Date:
    case ValueType::DateTime: {
        qint64 day = 0;
        int msecs = 0;
        dayAndTime(&day, &msecs);
        return QDate::fromJulianDay(day);
    }
    case ValueType::String: {
        QDate date;
        QTime time;
        // ISO text is tried first, with its time dropped; parseDateText then takes typed forms
        // such as "02/29/2024".
        if (parseIsoDateTime(textView(), &date, &time))
            return date;
        return parseDateText(text()).value_or(QDate());
    }
    default: return {};
    }
}

QTime Value::toTime() const
{
    if (m_null)
        return {};
    switch (type()) {
    case ValueType::Time: return QTime::fromMSecsSinceStartOfDay(int(m_int));
    case ValueType::DateTime: {
        qint64 day = 0;
        int msecs = 0;
        dayAndTime(&day, &msecs);
        return QTime::fromMSecsSinceStartOfDay(msecs);
    }
    case ValueType::String: {
        // A plain time is tried before a full date-time, so both "09:30:15" and "2024-01-05
        // 10:11:12" give a time.
        if (auto t = parseIsoTime(text()))
            return *t;
        QDate date;
        QTime time;
        if (parseIsoDateTime(textView(), &date, &time))
            return time;
        return {};
    }
    default: return {};
    }
}

QDateTime Value::toDateTime() const
{
    if (m_null)
        return {};
    switch (type()) {
    case ValueType::DateTime: return QDateTime(toDate(), toTime());
    case ValueType::Date: return QDateTime(toDate(), QTime(0, 0));
    case ValueType::String: {
        QDate date;
        QTime time;
        if (parseIsoDateTime(textView(), &date, &time))
            return QDateTime(date, time);
        if (auto d = parseDateText(text()))
            return QDateTime(*d, QTime(0, 0));
        return {};
    }
    default: return {};
    }
}

// The early returns matter in their order: null first, since the accessors below would read it as
// an empty value, then the same type, then text, which every type can become.
std::optional<Value> Value::convertTo(ValueType t) const
{
    if (m_null)
        return null(t);
    const ValueType from = type();
    if (t == from)
        return *this;
    if (t == ValueType::String)
        return Value(toString());
    // Blank text is an empty entry, which every other type holds as null.
    if (from == ValueType::String && textView().trimmed().isEmpty())
        return null(t);
    switch (t) {
    case ValueType::String: break;
    case ValueType::Decimal:
        if (from == ValueType::Long || from == ValueType::Boolean)
            return Value(toDecimal());
        if (from == ValueType::String) {
            const auto d = Decimal::parse(text());
            return d ? std::optional<Value>(Value(*d)) : std::nullopt;
        }
        return std::nullopt;
    case ValueType::Long: {
        // A fraction does not fit a long: refused rather than cut off.
        std::optional<Decimal> d;
        if (from == ValueType::Decimal || from == ValueType::Boolean)
            d = toDecimal();
        else if (from == ValueType::String)
            d = parseWholeFigure(text()); // "1.00000000000000000001" is no whole number
        // "1,234" gives 1234, while "12.5" keeps a scale of 1 and is refused.
        const auto l = d ? integralLong(*d) : std::nullopt;
        return l ? std::optional<Value>(Value(*l)) : std::nullopt;
    }
    case ValueType::Date: {
        if (from != ValueType::String && from != ValueType::DateTime)
            return std::nullopt;
        const QDate d = toDate();
        // An invalid date means the text could not be read, as with "02/30/2023". It must become a
        // refusal here, because Value(d) would quietly make it a null.
        return d.isValid() ? std::optional<Value>(Value(d)) : std::nullopt;
    }
    case ValueType::Time: {
        if (from != ValueType::String && from != ValueType::DateTime)
            return std::nullopt;
        const QTime tm = toTime();
        return tm.isValid() ? std::optional<Value>(Value(tm)) : std::nullopt;
    }
    case ValueType::DateTime: {
        // Stays invalid for types that have no date, such as long or time. dateTimeOf then gives
        // null, which the return below turns into a refusal.
        QDate date;
        QTime time(0, 0);
        if (from == ValueType::Date) {
            date = toDate();
        } else if (from == ValueType::String) {
            if (!parseIsoDateTime(textView(), &date, &time)) {
                date = parseDateText(text()).value_or(QDate());
                // Set again in case the failed parse wrote to it; typed dates mean midnight.
                time = QTime(0, 0);
            }
        }
        Value v = dateTimeOf(date, time);
        return v.isNull() ? std::nullopt : std::optional<Value>(std::move(v));
    }
    case ValueType::Boolean:
        if (from == ValueType::String) {
            const auto b = parseBool(textView());
            return b ? std::optional<Value>(Value(*b)) : std::nullopt;
        }
        if (isNumeric())
            return Value(m_int != 0);
        return std::nullopt;
    }
    return std::nullopt;
}

QVariant Value::toVariant() const
{
    if (m_null)
        return QVariant();
    switch (type()) {
    case ValueType::String:
        // The SQL layer binds a null QString as NULL; an empty, non-null value must stay ''.
        if (!m_block && !m_chars)
            return QVariant(QStringLiteral(""));
        return QVariant(text());
    // Given as text, not as a double, so that no binary rounding gets in: 2.34565 is stored as
    // "2.3457".
    case ValueType::Decimal: return toDecimal().round(stored::Scale).toString();
    case ValueType::Long: return QVariant::fromValue<qlonglong>(m_int);
    case ValueType::Boolean: return m_int ? 1 : 0;
    case ValueType::Date:
    case ValueType::Time:
    case ValueType::DateTime: return toString();
    }
    return QVariant();
}

std::optional<Value> Value::fromVariant(const QVariant &v, ValueType t)
{
    if (v.isNull() || !v.isValid())
        return null(t);
    switch (v.metaType().id()) {
    // Reads the QString inside the variant directly, without going through a converting call.
    case QMetaType::QString: return Value(*static_cast<const QString *>(v.constData())).convertTo(t);
    case QMetaType::QByteArray: return Value(v.toString()).convertTo(t);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short: return Value(v.toLongLong()).convertTo(t);
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        // Larger numbers would turn negative as a signed long. As text they keep their digits for
        // a string column and are refused for a long one.
        if (u > qulonglong(std::numeric_limits<long long>::max()))
            return Value(QString::number(u)).convertTo(t);
        return Value(static_cast<long long>(u)).convertTo(t);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 becomes "0.3".
        if (t == ValueType::String)
            return Value(QString::number(d, 'g', 15));
        const Decimal dec = Decimal::fromDouble(d, 10);
        // Must be checked before a Value is made: an overflowed decimal would become null there,
        // and 1e30 would pass for a missing value instead of being refused.
        if (dec.isOverflow())
            return std::nullopt;
        return Value(dec).convertTo(t);
    }
    case QMetaType::Bool: return Value(v.toBool()).convertTo(t);
    case QMetaType::QDate: return Value(v.toDate()).convertTo(t);
    case QMetaType::QTime: return Value(v.toTime()).convertTo(t);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (t == ValueType::Time)
            return Value(dt.time());
        return Value(dt).convertTo(t);
    }
    default: return std::nullopt;
    }
}

// ---- arithmetic ----

Value Value::operator+(const Value &o) const
{
    // Types are looked at before nulls throughout, so that even a null result carries the type the
    // sum would have had.
    const ValueType a = type();
    const ValueType b = o.type();
    if (a == ValueType::String && b == ValueType::String) {
        if (m_null || o.m_null)
            return null(ValueType::String);
        return Value(text() + o.text());
    }
    if (a == ValueType::Date && o.isNumeric()) {
        // A null operand reads as an empty decimal here, which does no harm because the next test
        // rejects it. A fraction such as 1.5 days gives null.
        const auto days = integralLong(o.toDecimal());
        if (m_null || o.m_null || !days)
            return null(ValueType::Date);
        return Value(toDate().addDays(*days));
    }
    // Swapped so that the branch above handles both orders.
    if (isNumeric() && b == ValueType::Date)
        return o + *this;
    if (!isNumeric() || !o.isNumeric())
        return null(a);
    // Two longs never move over to decimal: a sum beyond 64 bits is null.
    if (a == ValueType::Long && b == ValueType::Long) {
        long long r = 0;
        if (m_null || o.m_null || __builtin_add_overflow(m_int, o.m_int, &r))
            return null(ValueType::Long);
        return Value(r);
    }
    if (m_null || o.m_null)
        return null(ValueType::Decimal);
    return decimalResult(toDecimal() + o.toDecimal());
}

Value Value::operator-(const Value &o) const
{
    const ValueType a = type();
    const ValueType b = o.type();
    if (a == ValueType::Date && b == ValueType::Date) {
        if (m_null || o.m_null)
            return null(ValueType::Long);
        // Counts from the right operand to the left, so 2024-03-01 minus 2024-02-01 is 29 and an
        // earlier left date gives a negative number.
        return Value(o.toDate().daysTo(toDate()));
    }
    // Uses the rules of date plus days; if the number cannot be negated, the null passes on to the
    // date.
    if (a == ValueType::Date && o.isNumeric())
        return *this + (-o);
    if (!isNumeric() || !o.isNumeric())
        return null(a);
    if (a == ValueType::Long && b == ValueType::Long) {
        long long r = 0;
        if (m_null || o.m_null || __builtin_sub_overflow(m_int, o.m_int, &r))
            return null(ValueType::Long);
        return Value(r);
    }
    if (m_null || o.m_null)
        return null(ValueType::Decimal);
    return decimalResult(toDecimal() - o.toDecimal());
}

Value Value::operator*(const Value &o) const
{
    // The null takes the type of the operand that is not a number.
    if (!isNumeric() || !o.isNumeric())
        return null(isNumeric() ? o.type() : type());
    if (type() == ValueType::Long && o.type() == ValueType::Long) {
        long long r = 0;
        if (m_null || o.m_null || __builtin_mul_overflow(m_int, o.m_int, &r))
            return null(ValueType::Long);
        return Value(r);
    }
    if (m_null || o.m_null)
        return null(ValueType::Decimal);
    return decimalResult(toDecimal() * o.toDecimal());
}

// The result is a decimal even for two longs, so 7 / 2 is 3.5. A missing quotient and an
// overflowed one both end as null.
Value Value::operator/(const Value &o) const
{
    if (!isNumeric() || !o.isNumeric() || m_null || o.m_null)
        return null(ValueType::Decimal);
    const auto q = toDecimal().divide(o.toDecimal());
    return q ? decimalResult(*q) : null(ValueType::Decimal);
}

Value Value::operator-() const
{
    if (m_null || !isNumeric())
        return null(type());
    if (type() == ValueType::Long) {
        // The smallest long has no positive counterpart, and negating it would overflow.
        if (m_int == std::numeric_limits<long long>::min())
            return null(ValueType::Long);
        return Value(-m_int);
    }
    return Value(-toDecimal());
}

// ---- comparison ----

std::optional<int> Value::compare(const Value &o) const
{
    if (m_null || o.m_null)
        return std::nullopt;
    const ValueType a = type();
    const ValueType b = o.type();
    if (typeGroup(a) != typeGroup(b))
        return std::nullopt;
    switch (a) {
    case ValueType::String: return sign(textView().compare(o.textView(), Qt::CaseSensitive));
    case ValueType::Decimal:
    case ValueType::Long: {
        // Coefficients can be compared directly just when the scales agree: 1.25 and 1.5 have
        // coefficients 125 and 15, which would come out the wrong way round.
        if (a == b && (a == ValueType::Long || m_scale == o.m_scale))
            return order(m_int, o.m_int);
        const auto c = toDecimal() <=> o.toDecimal();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueType::Date:
    case ValueType::DateTime: {
        // By wall clock; a date is its midnight.
        if (a == b)
            return order(m_int, o.m_int);
        // Compares day and time apart, because turning a far-off date into milliseconds could
        // overflow.
        qint64 dayA = 0;
        qint64 dayB = 0;
        int msA = 0;
        int msB = 0;
        dayAndTime(&dayA, &msA);
        o.dayAndTime(&dayB, &msB);
        return dayA != dayB ? order(dayA, dayB) : order(msA, msB);
    }
    case ValueType::Time: return order(m_int, o.m_int);
    case ValueType::Boolean: return int(m_int != 0) - int(o.m_int != 0);
    }
    return std::nullopt;
}

bool Value::equals(const Value &o) const
{
    // Texts are equal exactly when they hold the same characters: told by their lengths first,
    // as a search through a long list mostly is.
    if (type() == ValueType::String && o.type() == ValueType::String && !m_null && !o.m_null)
        return m_size == o.m_size && textView() == o.textView();
    const auto c = compare(o);
    return c && *c == 0;
}

// False also when there is no answer, so a false result does not mean that this value is greater
// or equal.
bool Value::lessThan(const Value &o) const
{
    const auto c = compare(o);
    return c && *c < 0;
}

int Value::sortCompare(const Value &a, const Value &b)
{
    // Two nulls are level whatever their types, which keeps the order consistent in mixed lists.
    if (a.m_null || b.m_null)
        return a.m_null == b.m_null ? 0 : (a.m_null ? -1 : 1);
    const int ga = typeGroup(a.type());
    const int gb = typeGroup(b.type());
    if (ga != gb)
        return ga < gb ? -1 : 1;
    // Unlike compare, this ignores case, so "abc" and "ABC" are level here although equals tells
    // them apart.
    if (a.type() == ValueType::String)
        return sign(a.textView().compare(b.textView(), Qt::CaseInsensitive));
    return a.compare(b).value_or(0);
}

bool Value::identical(const Value &o) const
{
    // The type counts before the value: a date and its midnight compare as 0 but are not
    // identical.
    if (m_type != o.m_type || m_null != o.m_null)
        return false;
    if (m_null)
        return true;
    return compare(o) == 0;
}

} // namespace rt
