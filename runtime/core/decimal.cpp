#include "core/decimal.h"

#include <QtGlobal>
#include <array>
#include <cmath>
#include <limits>

namespace rt {

namespace {

using i128 = __int128;

// 10^0 .. 10^38, all an __int128 holds. Arithmetic on __int128 is done in library calls, a
// division costing tens of nanoseconds, so powers come from the table and values that fit 64
// bits take 64-bit paths.
constexpr std::array<i128, 39> Powers = [] {
    std::array<i128, 39> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

constexpr i128 pow10(int n)
{
    Q_ASSERT(n >= 0 && n <= 38);
    return Powers[size_t(n)];
}

bool fits64(i128 v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

// Exact results are kept up to 36 digits; a magnitude of exactly 1e36 marks a saturated value.
constexpr i128 Saturated = pow10(36);
constexpr i128 DigitLimit = pow10(Decimal::MaxDigits);

i128 absOf(i128 v)
{
    return v < 0 ? -v : v;
}
int signOf(i128 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int digitCount(i128 v)
{
    v = absOf(v);
    int n = 1;
    while (n < 39 && v >= Powers[size_t(n)])
        ++n;
    return n;
}

bool isSaturated(i128 v)
{
    return absOf(v) >= Saturated;
}
i128 saturate(int sign)
{
    return sign < 0 ? -Saturated : Saturated;
}

// Divides by 10^n rounding half away from zero: the first dropped digit decides.
i128 dropDigits(i128 v, int n)
{
    if (n <= 0)
        return v;
    if (n > 38)
        return 0;
    if (n <= 18 && fits64(v)) {
        const qint64 p = qint64(pow10(n));
        const qint64 w = qint64(v);
        qint64 q = w / p;
        const qint64 rem = w % p < 0 ? -(w % p) : w % p;
        if (rem >= p - rem)
            q += signOf(v);
        return q;
    }
    const i128 p = pow10(n);
    i128 q = v / p;
    const i128 rem = absOf(v % p);
    if (rem >= p - rem)
        q += signOf(v);
    return q;
}

// round(x + f) for an integer x and a fraction 0 <= |f| < 1 given as fc / 10^fs.
i128 addRoundedFraction(i128 x, i128 fc, int fs)
{
    const i128 half = pow10(fs) - absOf(fc); // distance of |f| from 1
    const int sx = signOf(x);
    const int sf = signOf(fc);
    if (sf == 0)
        return x;
    if (sx == 0 || sx == sf)
        return absOf(fc) >= half ? x + sf : x;
    return absOf(fc) > half ? x + sf : x; // |x + f| = |x| - |f|: away from zero keeps |x| at .5
}

} // namespace

Decimal::Decimal(int v) : m_coef(v) {}
Decimal::Decimal(long long v) : m_coef(v) {}

Decimal Decimal::fromParts(__int128 coefficient, int scale)
{
    Decimal d;
    if (scale < 0) {
        i128 r = 0;
        if (-scale > 38 || __builtin_mul_overflow(coefficient, pow10(-scale), &r))
            r = saturate(signOf(coefficient)) * (coefficient != 0);
        coefficient = r;
        scale = 0;
    }
    // Drop as many digits as needed, in one rounding step, so that the scale is at most 18 and
    // the coefficient has at most 18 digits unless its integer part alone needs more.
    int drop = scale - MaxScale;
    const int excess = digitCount(coefficient) - MaxDigits;
    if (excess > drop)
        drop = excess < scale ? excess : scale;
    if (drop > 0) {
        coefficient = dropDigits(coefficient, drop);
        scale -= drop;
    }
    if (fits64(coefficient)) {
        qint64 c = qint64(coefficient);
        while (scale > 0 && c % 10 == 0) {
            c /= 10;
            --scale;
        }
        coefficient = c;
    }
    while (scale > 0 && coefficient % 10 == 0) {
        coefficient /= 10;
        --scale;
    }
    if (coefficient == 0)
        scale = 0;
    if (isSaturated(coefficient))
        coefficient = saturate(signOf(coefficient));
    d.m_coef = coefficient;
    d.m_scale = scale;
    return d;
}

bool Decimal::commasAtThousands(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text = text.mid(1);
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point >= 0 ? text.left(point) : text;
    if (!text.contains(u','))
        return true;
    if (point >= 0 && text.mid(point).contains(u','))
        return false;
    // Digits since the last comma, or since the start for the first group.
    int group = 0;
    bool grouped = false;
    for (const QChar c : whole) {
        if (c != u',') {
            ++group;
            continue;
        }
        if (grouped ? group != 3 : group < 1 || group > 3)
            return false;
        grouped = true;
        group = 0;
    }
    return group == 3;
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (!commasAtThousands(QStringView(s).mid(i)))
        return std::nullopt;
    // Significant digits (leading zeros skipped) and how many digits came after the point.
    QString digits;
    int fraction = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            if (point)
                ++fraction;
            if (!digits.isEmpty() || c != u'0')
                digits.append(c);
        } else if (c == u',' && !point) {
            continue;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (digits.size() - fraction > MaxDigits)
        return std::nullopt;
    // Digits past the 19th cannot change a half-away-from-zero rounding to 18 digits.
    if (digits.size() > MaxDigits + 1) {
        const qsizetype cut = digits.size() - (MaxDigits + 1);
        digits.chop(cut);
        fraction -= int(cut);
    }
    i128 coef = 0;
    for (const QChar c : std::as_const(digits))
        coef = coef * 10 + (c.unicode() - u'0');
    return fromParts(negative ? -coef : coef, fraction);
}

Decimal Decimal::fromDouble(double v, int scale)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1e36)
        return fromParts(std::signbit(v) ? -Saturated : Saturated, 0);
    if (v == 0)
        return {};
    // "d.dddddddddddddde[+-]xx": 15 significant digits and a decimal exponent.
    const QString e = QString::number(v, 'e', 14);
    const qsizetype at = e.indexOf(u'e');
    const int exponent = e.mid(at + 1).toInt();
    i128 coef = 0;
    for (qsizetype i = 0; i < at; ++i) {
        const QChar c = e[i];
        if (c.isDigit())
            coef = coef * 10 + (c.unicode() - u'0');
    }
    if (e.startsWith(u'-'))
        coef = -coef;
    return fromParts(coef, 14 - exponent).round(scale);
}

QString Decimal::toString() const
{
    // At most 37 digits, the zeros before a small fraction, a point and a sign.
    char16_t buffer[64];
    char16_t *const end = buffer + 64;
    char16_t *p = end;
    const i128 magnitude = absOf(m_coef);
    int written = 0;
    const auto put = [&](int digit) {
        if (m_scale > 0 && written == m_scale)
            *--p = u'.';
        *--p = char16_t(u'0' + digit);
        ++written;
    };
    if (magnitude <= std::numeric_limits<quint64>::max()) { // 64-bit division is far cheaper
        quint64 v = quint64(magnitude);
        do {
            put(int(v % 10));
            v /= 10;
        } while (v != 0 || written <= m_scale);
    } else {
        i128 v = magnitude;
        do {
            put(int(v % 10));
            v /= 10;
        } while (v != 0 || written <= m_scale);
    }
    if (m_coef < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

QString Decimal::toString(int fixedScale) const
{
    if (fixedScale < 0)
        fixedScale = 0;
    QString s = round(fixedScale).toString();
    if (fixedScale == 0)
        return s;
    qsizetype point = s.indexOf(u'.');
    if (point < 0) {
        s.append(u'.');
        point = s.size() - 1;
    }
    const qsizetype have = s.size() - point - 1;
    if (have < fixedScale)
        s.append(QString(fixedScale - have, u'0'));
    return s;
}

double Decimal::toDouble() const
{
    // Text conversion gives the correctly rounded double.
    return toString().toDouble();
}

long long Decimal::toLongLong() const
{
    if (fits64(m_coef))
        return qint64(m_coef) / qint64(pow10(m_scale)); // the scale is at most 18
    const i128 whole = m_coef / pow10(m_scale);
    if (whole > std::numeric_limits<long long>::max())
        return std::numeric_limits<long long>::max();
    if (whole < std::numeric_limits<long long>::min())
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(whole);
}

bool Decimal::isOverflow() const
{
    if (absOf(m_coef) < DigitLimit)
        return false;
    return absOf(m_coef) / pow10(m_scale) >= DigitLimit;
}

Decimal Decimal::round(int scale) const
{
    if (scale < 0)
        scale = 0;
    if (scale >= m_scale)
        return *this;
    return fromParts(dropDigits(m_coef, m_scale - scale), scale);
}

Decimal Decimal::truncate(int scale) const
{
    if (scale < 0)
        scale = 0;
    if (scale >= m_scale)
        return *this;
    return fromParts(m_coef / pow10(m_scale - scale), scale);
}

Decimal Decimal::abs() const
{
    return m_coef < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.m_coef = -m_coef;
    return d;
}

Decimal Decimal::operator+(const Decimal &o) const
{
    if (isSaturated(m_coef) || isSaturated(o.m_coef)) {
        // Sticky: a saturated operand leaves a saturated result (+1e36 when they cancel).
        const int sum = signOf(m_coef) * isSaturated(m_coef) + signOf(o.m_coef) * isSaturated(o.m_coef);
        return fromParts(saturate(sum), 0);
    }
    const int scale = m_scale > o.m_scale ? m_scale : o.m_scale;
    i128 a = 0;
    i128 b = 0;
    i128 sum = 0;
    if (!__builtin_mul_overflow(m_coef, pow10(scale - m_scale), &a)
        && !__builtin_mul_overflow(o.m_coef, pow10(scale - o.m_scale), &b)) {
        if (__builtin_add_overflow(a, b, &sum))
            return fromParts(saturate(signOf(a)), 0);
        return fromParts(sum, scale);
    }
    // Aligning failed: one operand is an integer beyond 18 digits (scale 0), so is the sum.
    const Decimal &big = m_scale == 0 ? *this : o;
    const Decimal &small = m_scale == 0 ? o : *this;
    const i128 p = pow10(small.m_scale);
    i128 whole = 0;
    if (__builtin_add_overflow(big.m_coef, small.m_coef / p, &whole))
        return fromParts(saturate(signOf(big.m_coef)), 0);
    return fromParts(addRoundedFraction(whole, small.m_coef % p, small.m_scale), 0);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal &o) const
{
    const int sign = signOf(m_coef) * signOf(o.m_coef);
    if (sign == 0)
        return {};
    i128 product = 0;
    if (!isSaturated(m_coef) && !isSaturated(o.m_coef) && !__builtin_mul_overflow(m_coef, o.m_coef, &product))
        return fromParts(product, m_scale + o.m_scale);
    // Two coefficients below 1e18 never overflow, so one operand is an integer beyond 18 digits
    // (scale 0). Split it at 1e18 so the fractional operand's digits still round exactly.
    const Decimal &big = m_scale == 0 && absOf(m_coef) >= DigitLimit ? *this : o;
    const Decimal &other = &big == this ? o : *this;
    if (isSaturated(big.m_coef) || absOf(other.m_coef) >= DigitLimit)
        return fromParts(saturate(sign), 0);
    const i128 b = absOf(other.m_coef);
    const i128 high = absOf(big.m_coef) / DigitLimit;
    const i128 low = absOf(big.m_coef) % DigitLimit;
    const i128 p = pow10(other.m_scale);
    i128 whole = 0;
    if (__builtin_mul_overflow(high * b, pow10(MaxScale - other.m_scale), &whole)
        || __builtin_add_overflow(whole, low * b / p, &whole))
        return fromParts(saturate(sign), 0);
    return fromParts(sign * addRoundedFraction(whole, low * b % p, other.m_scale), 0);
}

std::optional<Decimal> Decimal::divide(const Decimal &o) const
{
    if (o.m_coef == 0)
        return std::nullopt;
    if (m_coef == 0)
        return Decimal();
    const int sign = signOf(m_coef) * signOf(o.m_coef);
    if (isSaturated(m_coef) || isSaturated(o.m_coef))
        return fromParts(saturate(sign), 0);
    const i128 a = absOf(m_coef);
    const i128 b = absOf(o.m_coef);
    i128 q = a / b;
    i128 r = a % b;
    int k = 0;
    const int shift = o.m_scale - m_scale; // value = q * 10^-(k - shift)
    // Long division until the result has a digit past what fits (or is exact): at least one
    // digit after the point and more than 18 significant digits, or scale 19.
    while (r != 0 && (k - shift < 1 || (digitCount(q) <= MaxDigits && k - shift <= MaxScale))) {
        if (__builtin_mul_overflow(q, 10, &q))
            return fromParts(saturate(sign), 0);
        q += (r * 10) / b;
        r = (r * 10) % b;
        ++k;
    }
    return fromParts(sign < 0 ? -q : q, k - shift);
}

std::strong_ordering Decimal::operator<=>(const Decimal &o) const
{
    if (signOf(m_coef) != signOf(o.m_coef))
        return signOf(m_coef) <=> signOf(o.m_coef);
    if (m_scale == o.m_scale)
        return m_coef <=> o.m_coef;
    if (fits64(m_coef) && fits64(o.m_coef)) { // the same comparison in 64 bits: fractions stay below 1e18
        const qint64 a = qint64(m_coef);
        const qint64 b = qint64(o.m_coef);
        const qint64 pa = qint64(pow10(m_scale));
        const qint64 pb = qint64(pow10(o.m_scale));
        if (a / pa != b / pb)
            return a / pa <=> b / pb;
        return (a % pa) * qint64(pow10(MaxScale - m_scale)) <=> (b % pb) * qint64(pow10(MaxScale - o.m_scale));
    }
    // Same sign: compare integer parts, then fractions brought to 18 places (no overflow).
    const i128 ia = m_coef / pow10(m_scale);
    const i128 ib = o.m_coef / pow10(o.m_scale);
    if (ia != ib)
        return ia < ib ? std::strong_ordering::less : std::strong_ordering::greater;
    const i128 fa = (m_coef % pow10(m_scale)) * pow10(MaxScale - m_scale);
    const i128 fb = (o.m_coef % pow10(o.m_scale)) * pow10(MaxScale - o.m_scale);
    if (fa == fb)
        return std::strong_ordering::equal;
    return fa < fb ? std::strong_ordering::less : std::strong_ordering::greater;
}

bool Decimal::operator==(const Decimal &o) const
{
    return (*this <=> o) == std::strong_ordering::equal;
}

} // namespace rt
