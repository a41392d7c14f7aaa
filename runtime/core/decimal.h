#pragma once
// Exact decimal number for money and quantities: a signed coefficient of at most 18 digits and
// a scale (digits after the point, 0..18). No binary floating point is used in arithmetic.
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace rt {

class Decimal
{
public:
    static constexpr int MaxDigits = 18;
    static constexpr int MaxScale = 18;

    Decimal() = default;                                       // 0
    Decimal(int v);                                            // NOLINT: implicit from integers is convenient
    Decimal(long long v);                                      // NOLINT
    static Decimal fromParts(__int128 coefficient, int scale); // normalised, rounded to fit
    // Every result is normalised (no trailing zeros in the coefficient) and keeps at most 18
    // significant digits, rounding half away from zero once.

    // Parses "-1,234.5", "12.", ".50", "1e3" is refused; surrounding blanks allowed; commas only
    // between the groups of thousands (commasAtThousands). More than 18 significant digits
    // round to fit. Returns nullopt for anything that is not a number or exceeds 18 digits in
    // the integer part.
    static std::optional<Decimal> parse(const QString &text);
    // Whether the grouping commas of a number's text stand where the thousands begin:
    // "-1,234,567.5" and "1234" pass; "12,34", "1,2345", ",5", "5," and "1.234,5" do not. A
    // comma elsewhere would make another number of what was typed.
    static bool commasAtThousands(QStringView text);
    // Nearest decimal to a double (for values coming from the database driver as REAL): the
    // double is read to 15 significant digits (what SQLite keeps exactly), then rounded to
    // scale places. Infinity and NaN give an overflowed value.
    static Decimal fromDouble(double v, int scale = 10);

    QString toString() const;               // plain, no grouping, trailing zeros trimmed: "12.5", "-3", "0.0001"
    QString toString(int fixedScale) const; // exactly fixedScale decimals after rounding: "12.50"
    double toDouble() const;
    long long toLongLong() const; // truncates toward zero; clamps to the long long range
    __int128 coefficient() const { return m_coef; }
    int scale() const { return m_scale; }

    Decimal round(int scale) const; // half away from zero
    Decimal truncate(int scale) const;
    Decimal abs() const;
    bool isZero() const { return m_coef == 0; }
    bool isNegative() const { return m_coef < 0; }
    // More than 18 digits before the point. Such results are kept exactly up to 36 digits
    // (so 1e20 - 1e20 is still 0); beyond that they saturate at +-1e36, which stays sticky
    // through further arithmetic. They cannot be stored: Value arithmetic turns them into null.
    bool isOverflow() const;

    Decimal operator-() const;
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    // Division rounds half away from zero to as many places as 18 significant digits allow.
    // Division by zero returns nullopt.
    std::optional<Decimal> divide(const Decimal &o) const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }

    std::strong_ordering operator<=>(const Decimal &o) const;
    bool operator==(const Decimal &o) const; // numeric equality: 1.50 == 1.5

private:
    friend class Value; // keeps the parts of a decimal as they are
    Decimal(__int128 coefficient, int scale, bool) : m_coef(coefficient), m_scale(scale) {}

    __int128 m_coef = 0;
    int m_scale = 0;
};

} // namespace rt
