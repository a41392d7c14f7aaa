/*
 * Turns values into display text under a format whose sections, parted by semicolons, serve
 * numbers in general, negative numbers, zero and null. A format is read once into layouts and date
 * tokens, cached per thread, and applied by formatInto, which picks the section by the value's
 * type and sign. formatValue and appendFormatted are two ways to collect its result, and values
 * the format does not suit go through formatGeneral. The drawing functions at the end stand apart:
 * they narrow a figure that is too wide for its box so that its digits all stay visible.
 */
#include "dw/display_format.h"

#include "core/recent_texts.h"
#include "dw/date_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

namespace {

// Indexed by month - 1 here and by dayOfWeek() - 1 below, where Monday is 1, so the order of both
// tables matters. The names are fixed English and do not follow the locale.
const char *const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char *const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Reads a format section character by character, handing quoted text, \x and [keywords] over
// as units so that every scanner treats them alike.
class SectionReader
{
public:
    enum class Kind { Char, Literal, Bracket, End };
    struct Item
    {
        Kind kind;
        QChar ch;     // Kind::Char
        QString text; // Kind::Literal: the text shown; Kind::Bracket: the keyword in lower case
    };

    explicit SectionReader(const QString &section) : m_text(section) {}

    Item next()
    {
        if (m_pos >= m_text.size())
            return {Kind::End, {}, {}};
        const QChar c = m_text[m_pos++];
        if (c == QLatin1Char('"')) {
            // An unclosed quote takes the rest of the section as literal text, and the next call
            // then gives End.
            const qsizetype end = m_text.indexOf(QLatin1Char('"'), m_pos);
            const qsizetype stop = end < 0 ? m_text.size() : end;
            Item item{Kind::Literal, {}, m_text.mid(m_pos, stop - m_pos)};
            m_pos = end < 0 ? m_text.size() : end + 1;
            return item;
        }
        // The size test makes a backslash at the very end an ordinary character, as nothing
        // follows it to escape.
        if (c == QLatin1Char('\\') && m_pos < m_text.size())
            return {Kind::Literal, {}, QString(m_text[m_pos++])};
        if (c == QLatin1Char('[')) {
            // A [ without its closing bracket falls through and comes back as a plain character.
            // Trimming and lowering the keyword lets [ Date ] and [date] match the same test.
            const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (end >= 0) {
                Item item{Kind::Bracket, {}, m_text.mid(m_pos, end - m_pos).trimmed().toLower()};
                m_pos = end + 1;
                return item;
            }
        }
        return {Kind::Char, c, {}};
    }

    // How many times `c` (without case) repeats from the current position, consuming them.
    int takeRun(QChar c)
    {
        // c has to be lower case already, since only the section's side is lowered. The caller has
        // read the first letter through next(), so for yyyy this returns 3.
        int n = 0;
        while (m_pos < m_text.size() && m_text[m_pos].toLower() == c) {
            ++m_pos;
            ++n;
        }
        return n;
    }

    // Moves on only when the whole word follows, so the caller can try one word after another from
    // the same place.
    bool takeWord(QLatin1String word)
    {
        if (QStringView(m_text).mid(m_pos).startsWith(word, Qt::CaseInsensitive)) {
            m_pos += word.size();
            return true;
        }
        return false;
    }

    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }

private:
    QString m_text;
    qsizetype m_pos = 0;
};

// Splits at semicolons that are neither quoted nor escaped, and leaves quotes and backslashes in
// place for SectionReader to interpret. There is at least one section even for an empty format,
// and a trailing semicolon adds an empty one.
QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // The escaped character is copied along with its backslash, so an escaped semicolon does
        // not split and an escaped quote does not open quoted text. Inside quotes a backslash is
        // plain text, as it is for SectionReader.
        if (c == QLatin1Char('\\') && !quoted && i + 1 < format.size()) {
            current += c;
            current += format[++i];
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

bool isDateKeyword(const QString &keyword)
{
    return keyword == u"shortdate" || keyword == u"date" || keyword == u"longdate" || keyword == u"time";
}

// An empty section counts as general too; formatAsNumber looks at the text itself when it must
// tell an empty section from a written [general].
bool isGeneral(const QString &section)
{
    const QString s = section.trimmed();
    return s.isEmpty() || s.compare(u"[general]", Qt::CaseInsensitive) == 0;
}

// Goes through SectionReader so that digits in quotes or after a backslash do not count as places.
bool hasNumberPlaces(const QString &section)
{
    SectionReader reader(section);
    for (auto item = reader.next(); item.kind != SectionReader::Kind::End; item = reader.next()) {
        if (item.kind == SectionReader::Kind::Char
            && (item.ch == QLatin1Char('#') || item.ch == QLatin1Char('0') || item.ch == QLatin1Char('9')))
            return true;
    }
    return false;
}

// Unquoted letters count wherever they stand. The a of am/pm and the f of fractions are not enough
// on their own to make a section a date format.
bool hasDateParts(const QString &section)
{
    SectionReader reader(section);
    for (auto item = reader.next(); item.kind != SectionReader::Kind::End; item = reader.next()) {
        if (item.kind == SectionReader::Kind::Bracket && isDateKeyword(item.text))
            return true;
        if (item.kind == SectionReader::Kind::Char && QStringLiteral("ymdhs").contains(item.ch.toLower()))
            return true;
    }
    return false;
}

// The text of a section that holds no placeholders (the null section).
QString literalText(const QString &section)
{
    QString out;
    SectionReader reader(section);
    for (auto item = reader.next(); item.kind != SectionReader::Kind::End; item = reader.next()) {
        if (item.kind == SectionReader::Kind::Char)
            out += item.ch;
        else if (item.kind == SectionReader::Kind::Literal)
            out += item.text;
    }
    return out;
}

// ---- numbers ----

struct NumberLayout
{
    QString prefix;
    QString suffix;
    // With #,##0 there are four integer places and one forced digit; with 000 there are three of
    // each.
    int integerPlaces = 0;
    int forcedIntegerDigits = 0; // digits always shown, from the first '0' to the point
    bool grouping = false;
    bool hasPoint = false;
    QString fractionPlaces; // '0' forced, '#' shown only when not a trailing zero
    bool percent = false;
};

// Text before the first place or point goes to the prefix and text after it to the suffix, so
// $#,##0.00 USD gives the prefix $, grouping, two forced fraction places and a suffix of a blank
// and USD.
NumberLayout readNumberLayout(const QString &section)
{
    NumberLayout layout;
    bool placesSeen = false;
    int firstForced = -1;
    auto addLiteral = [&](const QString &text) {
        if (placesSeen)
            layout.suffix += text;
        else
            layout.prefix += text;
    };
    SectionReader reader(section);
    for (auto item = reader.next(); item.kind != SectionReader::Kind::End; item = reader.next()) {
        if (item.kind == SectionReader::Kind::Literal) {
            addLiteral(item.text);
            continue;
        }
        if (item.kind != SectionReader::Kind::Char)
            continue; // colour and other keywords
        const QChar c = item.ch;
        const bool place = c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('9');
        if (place) {
            placesSeen = true;
            if (layout.hasPoint) {
                // 9 is treated like #, as a digit that may be left out.
                layout.fractionPlaces += c == QLatin1Char('0') ? QLatin1Char('0') : QLatin1Char('#');
            } else {
                // Remembers how many places stood before the first 0. In ##00 that is 2 of 4, so
                // two digits are forced.
                if (c == QLatin1Char('0') && firstForced < 0)
                    firstForced = layout.integerPlaces;
                ++layout.integerPlaces;
            }
        } else if (c == QLatin1Char('.') && !layout.hasPoint && layout.suffix.isEmpty()) {
            // Only the first point counts, and only before any suffix; a later one is literal
            // text. The point also ends the prefix, so .00 works without an integer place.
            layout.hasPoint = true;
            placesSeen = true;
        } else if (c == QLatin1Char(',') && placesSeen && !layout.hasPoint && layout.suffix.isEmpty()) {
            // One comma after the first integer place turns on grouping by threes; where exactly
            // it stands does not matter.
            layout.grouping = true;
        } else {
            // An unquoted percent sign is both an instruction and visible text, so it sets the
            // flag and is still added as a literal.
            if (c == QLatin1Char('%'))
                layout.percent = true;
            addLiteral(QString(c));
        }
    }
    if (firstForced >= 0)
        layout.forcedIntegerDigits = layout.integerPlaces - firstForced;
    return layout;
}

// Every shown number passes here (a report formats most of its cells so), so the text is
// put together in place at the end of `out`.
void formatNumber(QString &out, Decimal number, const NumberLayout &layout, bool showSign)
{
    // Scaling comes before rounding, so 0.1256 under 0.0% becomes 12.56 and then 12.6%.
    if (layout.percent)
        number = number * Decimal(100);
    const int places = std::min<int>(static_cast<int>(layout.fractionPlaces.size()), Decimal::MaxScale);
    const Decimal rounded = number.round(places);
    // The sign is read after rounding, so -0.001 under 0.00 shows as 0.00 and not as -0.00.
    const bool negative = rounded.isNegative();

    // The magnitude's digits, least significant first; `scale` of them follow the point.
    char16_t digits[48];
    // A 128-bit coefficient has at most 39 decimal digits, so the array cannot overflow.
    int count = 0;
    const __int128 coefficient = rounded.coefficient();
    // Negating as unsigned also handles the lowest __int128 value, whose positive counterpart does
    // not fit the signed type.
    unsigned __int128 v = coefficient < 0 ? 0 - static_cast<unsigned __int128>(coefficient)
                                          : static_cast<unsigned __int128>(coefficient);
    // Zero leaves count at 0, and the zeros on display then come from the forced places.
    while (v != 0) {
        digits[count++] = char16_t(u'0' + int(v % 10));
        v /= 10;
    }
    const int scale = rounded.scale();
    // For 0.05, as coefficient 5 with scale 2, count - scale is -1 and is raised to 0. The integer
    // part is then only what the layout forces: .05 under #.00 and 0.05 under 0.00.
    const int significant = std::max(0, count - scale); // integer digits, no leading zero
    const int integerDigits = std::max(significant, layout.forcedIntegerDigits);
    const auto integerDigit = [&](int fromRight) {
        const int at = scale + fromRight;
        return fromRight < significant ? digits[at] : u'0';
    };
    // Fraction digits to show: `places` of them, less the trailing zeros of '#' places.
    const auto fractionDigit = [&](int i) { // i-th after the point
        // i counts from the point to the right, while the array starts at the last digit. For
        // coefficient 5 with scale 2, i = 0 looks at position 1, past the stored digits, and gives
        // 0; i = 1 gives 5.
        const int at = scale - 1 - i;
        return at >= 0 && at < count ? digits[at] : u'0';
    };
    // Works from the right and stops at a forced place or a digit other than 0: 1.5 under 0.0##
    // keeps one place and 1.25 keeps two. The point is not dropped with the digits, so 2 under 0.#
    // still shows its point.
    int keep = places;
    while (keep > 0 && layout.fractionPlaces[keep - 1] == QLatin1Char('#') && fractionDigit(keep - 1) == u'0')
        --keep;

    // Seven integer digits need (7 - 1) / 3 = 2 commas, and three need none.
    const int groups = layout.grouping && integerDigits > 0 ? (integerDigits - 1) / 3 : 0;
    const qsizetype start = out.size();
    const bool sign = negative && showSign;
    // The size must equal exactly what is written below, because the text is filled in through a
    // raw pointer with no further check; a new part has to be counted here too.
    out.resize(start + (sign ? 1 : 0) + layout.prefix.size() + integerDigits + groups + (layout.hasPoint ? 1 : 0) + keep
               + layout.suffix.size());
    // Taken only after the resize, which may move the buffer.
    QChar *at = out.data() + start;
    const auto put = [&at](QStringView text) {
        std::copy(text.begin(), text.end(), at);
        at += text.size();
    };
    // The sign goes before the prefix, so -5 under $0.00 reads -$5.00.
    if (sign)
        *at++ = QLatin1Char('-');
    put(layout.prefix);
    for (int i = integerDigits - 1; i >= 0; --i) {
        *at++ = QChar(integerDigit(i));
        // i digits are still to come, so a comma follows when that number is a multiple of three:
        // 1234567 gets one after the 1 and one after the 4.
        if (layout.grouping && i > 0 && i % 3 == 0)
            *at++ = QLatin1Char(',');
    }
    if (layout.hasPoint) {
        *at++ = QLatin1Char('.');
        for (int i = 0; i < keep; ++i)
            *at++ = QChar(fractionDigit(i));
    }
    put(layout.suffix);
}

// ---- dates and times ----

enum class DatePart {
    Literal,
    Year4,
    Year2,
    MonthName,
    MonthAbbr,
    Month2,
    Month1,
    Minute2,
    Minute1,
    DayName,
    DayAbbr,
    Day2,
    Day1,
    Hour2,
    Hour1,
    Second2,
    Second1,
    Fraction,
    AmPm,
    AP
};

struct DateToken
{
    DatePart part;
    QString text;       // Literal
    bool upper = false; // AmPm / AP
    int width = 0;      // Fraction
};

// Appends to tokens instead of returning a list, so that a keyword such as [date] can add its full
// pattern in the middle of a section. Those patterns hold no keywords themselves, so the recursion
// goes one level deep.
void readDateTokens(const QString &section, std::vector<DateToken> &tokens)
{
    SectionReader reader(section);
    for (auto item = reader.next(); item.kind != SectionReader::Kind::End; item = reader.next()) {
        if (item.kind == SectionReader::Kind::Literal) {
            tokens.push_back({DatePart::Literal, item.text});
            continue;
        }
        if (item.kind == SectionReader::Kind::Bracket) {
            if (item.text == u"shortdate" || item.text == u"date")
                readDateTokens(QStringLiteral("mm/dd/yyyy"), tokens);
            else if (item.text == u"longdate")
                readDateTokens(QStringLiteral("dddd, mmmm d, yyyy"), tokens);
            else if (item.text == u"time")
                readDateTokens(QStringLiteral("hh:mm:ss"), tokens);
            // Other keywords, such as colours, add nothing to the date.
            continue;
        }
        const QChar c = item.ch;
        const QChar lower = c.toLower();
        // The a has been read already, so m/pm or /p must follow; otherwise it is plain text. The
        // case of this first letter decides the case of the marker: AM/PM shows PM and am/pm shows
        // pm.
        if (lower == QLatin1Char('a')) {
            const bool upper = c.isUpper();
            if (reader.takeWord(QLatin1String("m/pm")))
                tokens.push_back({DatePart::AmPm, {}, upper});
            else if (reader.takeWord(QLatin1String("/p")))
                tokens.push_back({DatePart::AP, {}, upper});
            else
                tokens.push_back({DatePart::Literal, QString(c)});
            continue;
        }
        if (!QStringLiteral("ymdhsf").contains(lower)) {
            tokens.push_back({DatePart::Literal, QString(c)});
            continue;
        }
        // The length of the run picks the form. For Friday the 5th, d gives 5, dd gives 05, ddd
        // gives Fri and dddd gives Friday.
        const int run = 1 + reader.takeRun(lower);
        DatePart part = DatePart::Literal;
        switch (lower.unicode()) {
        case 'y': part = run >= 3 ? DatePart::Year4 : DatePart::Year2; break;
        case 'm':
            part = run >= 4   ? DatePart::MonthName
                   : run == 3 ? DatePart::MonthAbbr
                   : run == 2 ? DatePart::Month2
                              : DatePart::Month1;
            break;
        case 'd':
            part = run >= 4   ? DatePart::DayName
                   : run == 3 ? DatePart::DayAbbr
                   : run == 2 ? DatePart::Day2
                              : DatePart::Day1;
            break;
        case 'h': part = run >= 2 ? DatePart::Hour2 : DatePart::Hour1; break;
        case 's': part = run >= 2 ? DatePart::Second2 : DatePart::Second1; break;
        case 'f': part = DatePart::Fraction; break;
        }
        // The width matters only for fractions and stops at six digits.
        tokens.push_back({part, {}, false, std::min(run, 6)});
    }
}

bool isHour(DatePart p)
{
    return p == DatePart::Hour1 || p == DatePart::Hour2;
}
bool isSecond(DatePart p)
{
    return p == DatePart::Second1 || p == DatePart::Second2;
}

// "mm" after an hour or before seconds means minutes.
void resolveMinutes(std::vector<DateToken> &tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        DatePart &p = tokens[i].part;
        // Only m and mm can be minutes; mmm and mmmm are month names in any position.
        if (p != DatePart::Month1 && p != DatePart::Month2)
            continue;
        bool minute = false;
        // Looks back past literal text to the nearest real part. In mm/dd/yyyy hh:mm the last mm
        // finds hh and becomes minutes, while the first has nothing before it and dd after it, and
        // stays the month.
        for (size_t j = i; j-- > 0;) {
            if (tokens[j].part != DatePart::Literal) {
                minute = isHour(tokens[j].part);
                break;
            }
        }
        // Looks ahead only if no hour came before, which covers formats such as mm:ss.
        for (size_t j = i + 1; !minute && j < tokens.size(); ++j) {
            if (tokens[j].part != DatePart::Literal) {
                minute = isSecond(tokens[j].part);
                break;
            }
        }
        if (minute)
            p = p == DatePart::Month2 ? DatePart::Minute2 : DatePart::Minute1;
    }
}

// v in at least `width` characters, zeros after any sign (as QString::arg pads with '0').
void appendDigits(QString &out, int v, int width)
{
    // An int has at most ten digits; with padding stopped at 12 digits and one sign, the 24
    // characters of text below are enough as well.
    char16_t digits[12];
    int n = 0;
    unsigned u = v < 0 ? 0u - unsigned(v) : unsigned(v);
    // The body runs before the test so that 0 still gives one digit.
    do {
        digits[n++] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    char16_t text[24];
    int length = 0;
    if (v < 0) {
        text[length++] = u'-';
        // The sign uses up one of the characters, so -5 with width 4 gives -005.
        --width;
    }
    for (int i = n; i < std::min(width, 12); ++i)
        text[length++] = u'0';
    while (n > 0)
        text[length++] = digits[--n];
    out.append(QStringView(text, length));
}

// One section of a format, read once: what it holds and how it lays out numbers and dates.
struct FormatSection
{
    QString text;
    bool general = false; // "" or [general]
    bool numberPlaces = false;
    bool dateParts = false;
    NumberLayout number;
    std::vector<DateToken> date;
    bool twelveHour = false;
    QString literal; // the text shown by a section without placeholders
};

// Reads the section both as a number layout and as date tokens, since the type of the values is
// not known yet; formatInto later chooses by the flags. resolveMinutes must follow readDateTokens,
// because it judges each m by its neighbours.
FormatSection readSection(const QString &text)
{
    FormatSection s;
    s.text = text;
    s.general = isGeneral(text);
    s.numberPlaces = hasNumberPlaces(text);
    s.dateParts = hasDateParts(text);
    s.number = readNumberLayout(text);
    readDateTokens(text, s.date);
    resolveMinutes(s.date);
    for (const DateToken &t : s.date)
        s.twelveHour = s.twelveHour || t.part == DatePart::AmPm || t.part == DatePart::AP;
    s.literal = literalText(text);
    return s;
}

struct CompiledFormat
{
    std::vector<FormatSection> sections; // at least one
};

// Formats are few and shown again and again (every row of a report, every cell of a grid),
// so each is read once per thread. The format stays valid until the next call on the thread.
const CompiledFormat &compiledFormat(const QString &format)
{
    // The recent list is asked before the hash. Both hold shared pointers, so clearing the hash
    // does not destroy a format that the recent list still holds.
    thread_local RecentTexts<std::shared_ptr<const CompiledFormat>> recent;
    thread_local QHash<QString, std::shared_ptr<const CompiledFormat>> cache;
    if (const auto *known = recent.find(format))
        return **known;
    if (const auto it = cache.constFind(format); it != cache.constEnd()) {
        recent.remember(format, *it);
        return **it;
    }
    if (cache.size() >= 256) // formats built from data vary; keep the cache small
        cache.clear();
    auto compiled = std::make_shared<CompiledFormat>();
    for (const QString &section : splitSections(format.trimmed()))
        compiled->sections.push_back(readSection(section));
    // The cache's share in the object keeps it alive after the local pointer is gone, which is
    // what makes the returned reference valid.
    cache.insert(format, compiled);
    recent.remember(format, compiled);
    return *compiled;
}

// The layouts for dates shown without a format, built once and shared by all threads. Types other
// than Date and Time get the combined one.
const FormatSection &generalSection(ValueType type)
{
    static const FormatSection date = readSection(QStringLiteral("mm/dd/yyyy"));
    static const FormatSection dateTime = readSection(QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    static const FormatSection time = readSection(QStringLiteral("hh:mm:ss"));
    return type == ValueType::Date ? date : type == ValueType::Time ? time : dateTime;
}

// A wall-clock reading: dates and times are shown as they read, with no time zone involved.
struct WallClock
{
    QDate date;
    QTime time;
};

void formatDateTime(QString &out, const WallClock &at, const FormatSection &section)
{
    const QDate &d = at.date;
    const QTime &t = at.time;
    int year = 0;
    int month = 0;
    int day = 0;
    d.getDate(&year, &month, &day);
    const int hour24 = t.hour();
    // On a 12-hour clock 0 and 12 both read 12, and 13 reads 1. pm below is taken from the 24-hour
    // value and so is not affected.
    const int hour = section.twelveHour ? (hour24 % 12 == 0 ? 12 : hour24 % 12) : hour24;
    const bool pm = hour24 >= 12;
    out.reserve(out.size() + 24);
    for (const DateToken &tok : section.date) {
        switch (tok.part) {
        case DatePart::Literal: out += tok.text; break;
        case DatePart::Year4: appendDigits(out, year, 4); break;
        case DatePart::Year2: appendDigits(out, year % 100, 2); break;
        // month counts from 1, and QDate gives 0 for an invalid date, so the date has to be valid
        // by the time it gets here. The same goes for the day names below.
        case DatePart::MonthName: out += QLatin1String(MonthNames[month - 1]); break;
        case DatePart::MonthAbbr: out += QLatin1String(MonthNames[month - 1]).left(3); break;
        case DatePart::Month2: appendDigits(out, month, 2); break;
        case DatePart::Month1: appendDigits(out, month, 1); break;
        case DatePart::Minute2: appendDigits(out, t.minute(), 2); break;
        case DatePart::Minute1: appendDigits(out, t.minute(), 1); break;
        case DatePart::DayName: out += QLatin1String(DayNames[d.dayOfWeek() - 1]); break;
        case DatePart::DayAbbr: out += QLatin1String(DayNames[d.dayOfWeek() - 1]).left(3); break;
        case DatePart::Day2: appendDigits(out, day, 2); break;
        case DatePart::Day1: appendDigits(out, day, 1); break;
        case DatePart::Hour2: appendDigits(out, hour, 2); break;
        case DatePart::Hour1: appendDigits(out, hour, 1); break;
        case DatePart::Second2: appendDigits(out, t.second(), 2); break;
        case DatePart::Second1: appendDigits(out, t.second(), 1); break;
        case DatePart::Fraction:
            // Milliseconds are padded to three digits and then cut or extended to the width, never
            // rounded: 45 ms is 045, so ff shows 04 and ffffff shows 045000.
            out += QStringLiteral("%1")
                       .arg(t.msec(), 3, 10, QLatin1Char('0'))
                       .leftJustified(tok.width, QLatin1Char('0'), true);
            break;
        case DatePart::AmPm: {
            const QString marker = pm ? QStringLiteral("pm") : QStringLiteral("am");
            out += tok.upper ? marker.toUpper() : marker;
            break;
        }
        case DatePart::AP: {
            const QString marker = pm ? QStringLiteral("p") : QStringLiteral("a");
            out += tok.upper ? marker.toUpper() : marker;
            break;
        }
        }
    }
}

// Has a result for each Date, DateTime and Time, which is what lets formatGeneral and formatInto
// dereference it unchecked. Text may fail to parse, and the remaining types give nullopt.
std::optional<WallClock> asWallClock(const Value &v)
{
    switch (v.type()) {
    case ValueType::Date: return WallClock{v.toDate(), QTime(0, 0)};
    case ValueType::DateTime: return WallClock{v.toDate(), v.toTime()};
    // A bare time gets a real date, so that a format with month or day names has something to
    // index with.
    case ValueType::Time: return WallClock{QDate(1900, 1, 1), v.toTime()};
    case ValueType::String:
        if (auto dt = dateTimeFromText(v.toString()))
            return WallClock{dt->date(), dt->time()};
        if (auto time = timeFromText(v.toString()))
            return WallClock{QDate(1900, 1, 1), *time};
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

// The text of a value when no format applies: dates in the fixed patterns of generalSection, other
// types in their plain form, and null as empty text.
QString formatGeneral(const Value &v)
{
    if (v.isNull())
        return QString();
    switch (v.type()) {
    case ValueType::Decimal: return v.toDecimal().toString();
    case ValueType::Long: return QString::number(v.toLong());
    case ValueType::Date:
    case ValueType::DateTime:
    case ValueType::Time: {
        QString out;
        formatDateTime(out, *asWallClock(v), generalSection(v.type()));
        return out;
    }
    case ValueType::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueType::String: return v.toString();
    }
    return v.toString();
}

namespace {

void formatAsNumber(QString &out, const Decimal &number, const std::vector<FormatSection> &sections)
{
    // An empty second section counts as absent, so a negative number then uses the first one and
    // keeps its minus. A section that is used gets the magnitude only and has to mark the sign
    // itself: -5 under 0.00;(0.00) reads (5.00).
    if (number.isNegative() && sections.size() >= 2 && !sections[1].text.isEmpty()) {
        if (sections[1].general)
            out += number.abs().toString();
        else
            formatNumber(out, number.abs(), sections[1].number, false);
    } else if (number.isZero() && sections.size() >= 3 && !sections[2].text.isEmpty()) {
        // Chosen by the value before rounding: 0.001 is not zero, so it takes the first section
        // and reads 0.00 there even when a zero section exists.
        if (sections[2].general)
            out += number.toString();
        else
            formatNumber(out, number, sections[2].number, true);
    } else if (!sections[0].numberPlaces) {
        // Without places there is nothing to lay the digits out by, so the number is shown plainly
        // and the section's own text is left out.
        out += number.toString();
    } else {
        formatNumber(out, number, sections[0].number, true);
    }
}

// How a value is shown: put together at the end of `out` (numbers, dates and times), as a
// whole text handed back in `whole`, or as the text value itself, left to the caller so that
// a text shown as it stands is neither copied nor counted once more.
enum class Shown { Appended, Whole, OwnText };

Shown formatInto(QString &out, QString &whole, const Value &value, const QString &format)
{
    const std::vector<FormatSection> &sections = compiledFormat(format).sections;
    // Null is settled first, because the code below reads an actual value. Without a fourth
    // section it shows as empty text.
    if (value.isNull()) {
        if (sections.size() >= 4)
            whole = sections[3].literal;
        return Shown::Whole;
    }
    const FormatSection &first = sections[0];
    const bool text = value.type() == ValueType::String;
    // Applies only when the general section stands alone; [general];(0) still has to reach
    // formatAsNumber for its negative section.
    if (first.general && sections.size() == 1) {
        if (text)
            return Shown::OwnText;
        whole = formatGeneral(value);
        return Shown::Whole;
    }

    switch (value.type()) {
    case ValueType::Decimal:
    case ValueType::Long: formatAsNumber(out, value.toDecimal(), sections); return Shown::Appended;
    case ValueType::Date:
    case ValueType::DateTime:
    case ValueType::Time:
        // A date under a format without date parts, such as 0.00, leaves the switch and is shown
        // in its general form.
        if (!first.dateParts)
            break;
        formatDateTime(out, *asWallClock(value), first);
        return Shown::Appended;
    case ValueType::String:
        // Text is treated as a number, or after that as a date, only when the format asks for one
        // and the text parses. "12.5" under 0.00 reads 12.50, while "n/a" is shown as it stands.
        if (first.numberPlaces) {
            if (const std::optional<Decimal> number = Decimal::parse(value.toString())) {
                formatAsNumber(out, *number, sections);
                return Shown::Appended;
            }
        }
        if (first.dateParts) {
            if (const std::optional<WallClock> at = asWallClock(value)) {
                formatDateTime(out, *at, first);
                return Shown::Appended;
            }
        }
        return Shown::OwnText;
    case ValueType::Boolean: break;
    }
    whole = formatGeneral(value);
    return Shown::Whole;
}

} // namespace

QString formatValue(const Value &value, const QString &format)
{
    QString out;
    QString whole;
    switch (formatInto(out, whole, value, format)) {
    case Shown::Appended: return out;
    case Shown::Whole: return whole;
    case Shown::OwnText: return value.toString();
    }
    return out;
}

// Gives the same text as formatValue, added after whatever out already holds. In the Appended case
// formatInto has written it there, so adding it again would show it twice.
void appendFormatted(QString &out, const Value &value, const QString &format)
{
    QString whole;
    switch (formatInto(out, whole, value, format)) {
    case Shown::Appended: break;
    case Shown::Whole: out += whole; break;
    case Shown::OwnText: out += value.stringView(); break;
    }
}

// True for text made only of digits and the signs used around numbers, with at least one digit:
// (1,234.50) and 12 % pass, while 12:30, 5 kg and a lone minus do not.
bool looksLikeFigure(QStringView text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringView(u",.-()$% ").contains(c))
            return false;
    }
    return digit;
}

// The horizontal factor that makes a figure fit: a width of 60 against an advance of 80 gives
// 0.75. It is 1 when the text fits, when the box has no width, and for text that is no figure,
// which is not narrowed.
qreal figureScale(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    const qreal advance = metrics.horizontalAdvance(text);
    if (width <= 0 || advance <= width || !looksLikeFigure(text))
        return 1;
    // A hair under the exact share, so that rounding never lets the last digit reach past.
    return std::floor(width / advance * 1000) / 1000;
}

void drawFittedText(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    // The metrics are taken for the painter's own device, as the same font can measure differently
    // on a printer and on a screen.
    const qreal scale = figureScale(text, QFontMetricsF(painter.font(), painter.device()), box.width());
    if (scale >= 1) {
        painter.drawText(box, flags, text);
        return;
    }
    painter.save();
    // Scaling works from the origin, so the origin is first moved to the left edge of the box.
    // Only x is scaled, which leaves the height of the digits and their vertical position as they
    // were.
    painter.translate(box.left(), 0);
    painter.scale(scale, 1);
    // The box is widened by the inverse factor so that it comes out at its real width: 60 at a
    // scale of 0.75 is passed as 80 and drawn as 60. Alignment flags thus still refer to the true
    // edges.
    painter.drawText(QRectF(0, box.top(), box.width() / scale, box.height()), flags, text);
    painter.restore();
}

} // namespace rt
