#include "core/value.h"

#include "core/datetime.h"

#include <cmath>
#include <limits>

namespace rt {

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

std::optional<ValueType> parseTypeName(const QString &text)
{
    QString name = text.trimmed().toLower();
    // A length or precision in parentheses ("char(40)", "decimal(4)") does not change the type.
    const qsizetype open = name.indexOf(u'(');
    if (open >= 0) {
        if (!name.endsWith(u')'))
            return std::nullopt;
        const QString inner = name.mid(open + 1, name.size() - open - 2).trimmed();
        bool ok = false;
        if (inner.toInt(&ok) < 0 || !ok)
            return std::nullopt;
        name = name.left(open).trimmed();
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

// Types that compare with each other share a group; sorting orders unrelated groups by number.
int typeGroup(ValueType t)
{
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

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

std::optional<long long> integralLong(const Decimal &d)
{
    if (d.scale() != 0 || d.isOverflow())
        return std::nullopt;
    const __int128 c = d.coefficient();
    if (c > std::numeric_limits<long long>::max() || c < std::numeric_limits<long long>::min())
        return std::nullopt;
    return static_cast<long long>(c);
}

std::optional<bool> parseBool(const QString &text)
{
    const QString s = text.trimmed().toLower();
    if (s == u"true" || s == u"1" || s == u"yes")
        return true;
    if (s == u"false" || s == u"0" || s == u"no")
        return false;
    return std::nullopt;
}

// Wall-clock comparison: values read from text and values from the clock may carry different
// time specs, and both mean the same local reading.
int compareDateTime(const QDateTime &a, const QDateTime &b)
{
    if (a.date() != b.date())
        return a.date() < b.date() ? -1 : 1;
    if (a.time() != b.time())
        return a.time() < b.time() ? -1 : 1;
    return 0;
}

Value decimalResult(const Decimal &d)
{
    if (d.isOverflow())
        return Value::null(ValueType::Decimal);
    return Value(d);
}

} // namespace

Value Value::null(ValueType t)
{
    Value v;
    v.m_type = t;
    v.m_null = true;
    switch (t) {
    case ValueType::String: v.m_data = QString(); break;
    case ValueType::Decimal: v.m_data = Decimal(); break;
    case ValueType::Long: v.m_data = 0LL; break;
    case ValueType::Date: v.m_data = QDate(); break;
    case ValueType::Time: v.m_data = QTime(); break;
    case ValueType::DateTime: v.m_data = QDateTime(); break;
    case ValueType::Boolean: v.m_data = false; break;
    }
    return v;
}

Value::Value(const QString &s) : m_type(ValueType::String), m_null(false), m_data(s) {}
Value::Value(const char *s) : Value(QString::fromUtf8(s)) {}

Value::Value(const Decimal &d) : m_type(ValueType::Decimal), m_null(d.isOverflow()), m_data(d) {}
Value::Value(long long v) : m_type(ValueType::Long), m_null(false), m_data(v) {}
Value::Value(int v) : Value(static_cast<long long>(v)) {}
Value::Value(bool b) : m_type(ValueType::Boolean), m_null(false), m_data(b) {}
Value::Value(const QDate &d) : m_type(ValueType::Date), m_null(!d.isValid()), m_data(d) {}
Value::Value(const QTime &t) : m_type(ValueType::Time), m_null(!t.isValid()), m_data(t) {}
Value::Value(const QDateTime &dt)
    : m_type(ValueType::DateTime), m_null(!dt.isValid()), m_data(dt)
{
}

QString Value::toString() const
{
    if (m_null)
        return {};
    switch (m_type) {
    case ValueType::String: return std::get<QString>(m_data);
    case ValueType::Decimal: return std::get<Decimal>(m_data).toString();
    case ValueType::Long: return QString::number(std::get<long long>(m_data));
    case ValueType::Date: return isoDate(std::get<QDate>(m_data));
    case ValueType::Time: return isoTime(std::get<QTime>(m_data));
    case ValueType::DateTime: return isoDateTime(std::get<QDateTime>(m_data));
    case ValueType::Boolean: return std::get<bool>(m_data) ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

Decimal Value::toDecimal() const
{
    if (m_null)
        return {};
    switch (m_type) {
    case ValueType::Decimal: return std::get<Decimal>(m_data);
    case ValueType::Long: return Decimal(std::get<long long>(m_data));
    case ValueType::Boolean: return Decimal(std::get<bool>(m_data) ? 1 : 0);
    case ValueType::String: return Decimal::parse(std::get<QString>(m_data)).value_or(Decimal());
    default: return {};
    }
}

long long Value::toLong() const
{
    if (m_null)
        return 0;
    if (m_type == ValueType::Long)
        return std::get<long long>(m_data);
    return toDecimal().toLongLong();
}

bool Value::toBool() const
{
    if (m_null)
        return false;
    switch (m_type) {
    case ValueType::Boolean: return std::get<bool>(m_data);
    case ValueType::Decimal:
    case ValueType::Long: return !toDecimal().isZero();
    case ValueType::String: return parseBool(std::get<QString>(m_data)).value_or(false);
    default: return false;
    }
}

QDate Value::toDate() const
{
    if (m_null)
        return {};
    switch (m_type) {
    case ValueType::Date: return std::get<QDate>(m_data);
    case ValueType::DateTime: return std::get<QDateTime>(m_data).date();
    case ValueType::String: {
        const QString &s = std::get<QString>(m_data);
        if (auto d = parseIsoDate(s))
            return *d;
        return parseDateText(s).value_or(QDate());
    }
    default: return {};
    }
}

QTime Value::toTime() const
{
    if (m_null)
        return {};
    switch (m_type) {
    case ValueType::Time: return std::get<QTime>(m_data);
    case ValueType::DateTime: return std::get<QDateTime>(m_data).time();
    case ValueType::String: {
        const QString &s = std::get<QString>(m_data);
        if (auto t = parseIsoTime(s))
            return *t;
        if (auto dt = parseIsoDateTime(s))
            return dt->time();
        return {};
    }
    default: return {};
    }
}

QDateTime Value::toDateTime() const
{
    if (m_null)
        return {};
    switch (m_type) {
    case ValueType::DateTime: return std::get<QDateTime>(m_data);
    case ValueType::Date: return QDateTime(std::get<QDate>(m_data), QTime(0, 0));
    case ValueType::String: {
        const QString &s = std::get<QString>(m_data);
        if (auto dt = parseIsoDateTime(s))
            return *dt;
        if (auto d = parseDateText(s))
            return QDateTime(*d, QTime(0, 0));
        return {};
    }
    default: return {};
    }
}

std::optional<Value> Value::convertTo(ValueType t) const
{
    if (m_null)
        return null(t);
    if (t == m_type)
        return *this;
    if (t == ValueType::String)
        return Value(toString());
    // Blank text is an empty entry, which every other type holds as null.
    if (m_type == ValueType::String && std::get<QString>(m_data).trimmed().isEmpty())
        return null(t);
    switch (t) {
    case ValueType::String: break;
    case ValueType::Decimal:
        if (m_type == ValueType::Long || m_type == ValueType::Boolean)
            return Value(toDecimal());
        if (m_type == ValueType::String) {
            const auto d = Decimal::parse(std::get<QString>(m_data));
            return d ? std::optional<Value>(Value(*d)) : std::nullopt;
        }
        return std::nullopt;
    case ValueType::Long: {
        // A fraction does not fit a long: refused rather than cut off.
        std::optional<Decimal> d;
        if (m_type == ValueType::Decimal || m_type == ValueType::Boolean)
            d = toDecimal();
        else if (m_type == ValueType::String)
            d = Decimal::parse(std::get<QString>(m_data));
        const auto l = d ? integralLong(*d) : std::nullopt;
        return l ? std::optional<Value>(Value(*l)) : std::nullopt;
    }
    case ValueType::Date: {
        const QDate d = toDate();
        return (m_type == ValueType::String || m_type == ValueType::DateTime) && d.isValid()
                   ? std::optional<Value>(Value(d))
                   : std::nullopt;
    }
    case ValueType::Time: {
        const QTime tm = toTime();
        return (m_type == ValueType::String || m_type == ValueType::DateTime) && tm.isValid()
                   ? std::optional<Value>(Value(tm))
                   : std::nullopt;
    }
    case ValueType::DateTime: {
        const QDateTime dt = toDateTime();
        return (m_type == ValueType::String || m_type == ValueType::Date) && dt.isValid()
                   ? std::optional<Value>(Value(dt))
                   : std::nullopt;
    }
    case ValueType::Boolean:
        if (m_type == ValueType::String) {
            const auto b = parseBool(std::get<QString>(m_data));
            return b ? std::optional<Value>(Value(*b)) : std::nullopt;
        }
        if (isNumeric())
            return Value(!toDecimal().isZero());
        return std::nullopt;
    }
    return std::nullopt;
}

QVariant Value::toVariant() const
{
    if (m_null)
        return QVariant();
    switch (m_type) {
    case ValueType::String: {
        // The SQL layer binds a null QString as NULL; an empty, non-null value must stay ''.
        const QString &s = std::get<QString>(m_data);
        return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
    }
    case ValueType::Decimal: return std::get<Decimal>(m_data).round(4).toString();
    case ValueType::Long: return QVariant::fromValue<qlonglong>(std::get<long long>(m_data));
    case ValueType::Boolean: return std::get<bool>(m_data) ? 1 : 0;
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
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Value(v.toString()).convertTo(t);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return Value(v.toLongLong()).convertTo(t);
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<long long>::max()))
            return Value(QString::number(u)).convertTo(t);
        return Value(static_cast<long long>(u)).convertTo(t);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        if (t == ValueType::String)
            return Value(QString::number(d, 'g', 15));
        const Decimal dec = Decimal::fromDouble(d, 10);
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

Value Value::operator+(const Value &o) const
{
    if (m_type == ValueType::String && o.m_type == ValueType::String) {
        if (m_null || o.m_null)
            return null(ValueType::String);
        return Value(std::get<QString>(m_data) + std::get<QString>(o.m_data));
    }
    if (m_type == ValueType::Date && o.isNumeric()) {
        const auto days = integralLong(o.toDecimal());
        if (m_null || o.m_null || !days)
            return null(ValueType::Date);
        return Value(std::get<QDate>(m_data).addDays(*days));
    }
    if (isNumeric() && o.m_type == ValueType::Date)
        return o + *this;
    if (!isNumeric() || !o.isNumeric())
        return null(m_type);
    if (m_type == ValueType::Long && o.m_type == ValueType::Long) {
        long long r = 0;
        if (m_null || o.m_null
            || __builtin_add_overflow(std::get<long long>(m_data), std::get<long long>(o.m_data), &r))
            return null(ValueType::Long);
        return Value(r);
    }
    if (m_null || o.m_null)
        return null(ValueType::Decimal);
    return decimalResult(toDecimal() + o.toDecimal());
}

Value Value::operator-(const Value &o) const
{
    if (m_type == ValueType::Date && o.m_type == ValueType::Date) {
        if (m_null || o.m_null)
            return null(ValueType::Long);
        return Value(std::get<QDate>(o.m_data).daysTo(std::get<QDate>(m_data)));
    }
    if (m_type == ValueType::Date && o.isNumeric())
        return *this + (-o);
    if (!isNumeric() || !o.isNumeric())
        return null(m_type);
    if (m_type == ValueType::Long && o.m_type == ValueType::Long) {
        long long r = 0;
        if (m_null || o.m_null
            || __builtin_sub_overflow(std::get<long long>(m_data), std::get<long long>(o.m_data), &r))
            return null(ValueType::Long);
        return Value(r);
    }
    if (m_null || o.m_null)
        return null(ValueType::Decimal);
    return decimalResult(toDecimal() - o.toDecimal());
}

Value Value::operator*(const Value &o) const
{
    if (!isNumeric() || !o.isNumeric())
        return null(isNumeric() ? o.m_type : m_type);
    if (m_type == ValueType::Long && o.m_type == ValueType::Long) {
        long long r = 0;
        if (m_null || o.m_null
            || __builtin_mul_overflow(std::get<long long>(m_data), std::get<long long>(o.m_data), &r))
            return null(ValueType::Long);
        return Value(r);
    }
    if (m_null || o.m_null)
        return null(ValueType::Decimal);
    return decimalResult(toDecimal() * o.toDecimal());
}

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
        return null(m_type);
    if (m_type == ValueType::Long) {
        const long long v = std::get<long long>(m_data);
        if (v == std::numeric_limits<long long>::min())
            return null(ValueType::Long);
        return Value(-v);
    }
    return Value(-std::get<Decimal>(m_data));
}

std::optional<int> Value::compare(const Value &o) const
{
    if (m_null || o.m_null)
        return std::nullopt;
    if (typeGroup(m_type) != typeGroup(o.m_type))
        return std::nullopt;
    switch (m_type) {
    case ValueType::String: {
        const int c = std::get<QString>(m_data).compare(std::get<QString>(o.m_data), Qt::CaseSensitive);
        return sign(c);
    }
    case ValueType::Decimal:
    case ValueType::Long: {
        if (m_type == ValueType::Long && o.m_type == ValueType::Long) {
            const long long a = std::get<long long>(m_data);
            const long long b = std::get<long long>(o.m_data);
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        const auto c = toDecimal() <=> o.toDecimal();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueType::Date:
    case ValueType::DateTime: return compareDateTime(toDateTime(), o.toDateTime());
    case ValueType::Time: {
        const QTime a = std::get<QTime>(m_data);
        const QTime b = std::get<QTime>(o.m_data);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    case ValueType::Boolean: return int(std::get<bool>(m_data)) - int(std::get<bool>(o.m_data));
    }
    return std::nullopt;
}

bool Value::equals(const Value &o) const
{
    const auto c = compare(o);
    return c && *c == 0;
}

bool Value::lessThan(const Value &o) const
{
    const auto c = compare(o);
    return c && *c < 0;
}

int Value::sortCompare(const Value &a, const Value &b)
{
    if (a.m_null || b.m_null)
        return a.m_null == b.m_null ? 0 : (a.m_null ? -1 : 1);
    const int ga = typeGroup(a.m_type);
    const int gb = typeGroup(b.m_type);
    if (ga != gb)
        return ga < gb ? -1 : 1;
    if (a.m_type == ValueType::String)
        return sign(std::get<QString>(a.m_data).compare(std::get<QString>(b.m_data), Qt::CaseInsensitive));
    return a.compare(b).value_or(0);
}

bool Value::identical(const Value &o) const
{
    if (m_type != o.m_type || m_null != o.m_null)
        return false;
    if (m_null)
        return true;
    return compare(o) == 0;
}

} // namespace rt
