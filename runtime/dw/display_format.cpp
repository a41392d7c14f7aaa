#include "dw/display_format.h"

#include "dw/date_text.h"

#include <QStringList>
#include <vector>

namespace rt {

namespace {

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
            const qsizetype end = m_text.indexOf(QLatin1Char('"'), m_pos);
            const qsizetype stop = end < 0 ? m_text.size() : end;
            Item item{Kind::Literal, {}, m_text.mid(m_pos, stop - m_pos)};
            m_pos = end < 0 ? m_text.size() : end + 1;
            return item;
        }
        if (c == QLatin1Char('\\') && m_pos < m_text.size())
            return {Kind::Literal, {}, QString(m_text[m_pos++])};
        if (c == QLatin1Char('[')) {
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
        int n = 0;
        while (m_pos < m_text.size() && m_text[m_pos].toLower() == c) {
            ++m_pos;
            ++n;
        }
        return n;
    }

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

QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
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

bool isGeneral(const QString &section)
{
    const QString s = section.trimmed();
    return s.isEmpty() || s.compare(u"[general]", Qt::CaseInsensitive) == 0;
}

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
    int integerPlaces = 0;
    int forcedIntegerDigits = 0; // digits always shown, from the first '0' to the point
    bool grouping = false;
    bool hasPoint = false;
    QString fractionPlaces;      // '0' forced, '#' shown only when not a trailing zero
    bool percent = false;
};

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
                layout.fractionPlaces += c == QLatin1Char('0') ? QLatin1Char('0') : QLatin1Char('#');
            } else {
                if (c == QLatin1Char('0') && firstForced < 0)
                    firstForced = layout.integerPlaces;
                ++layout.integerPlaces;
            }
        } else if (c == QLatin1Char('.') && !layout.hasPoint && layout.suffix.isEmpty()) {
            layout.hasPoint = true;
            placesSeen = true;
        } else if (c == QLatin1Char(',') && placesSeen && !layout.hasPoint && layout.suffix.isEmpty()) {
            layout.grouping = true;
        } else {
            if (c == QLatin1Char('%'))
                layout.percent = true;
            addLiteral(QString(c));
        }
    }
    if (firstForced >= 0)
        layout.forcedIntegerDigits = layout.integerPlaces - firstForced;
    return layout;
}

QString formatNumber(Decimal number, const QString &section, bool showSign)
{
    const NumberLayout layout = readNumberLayout(section);
    if (layout.percent)
        number = number * Decimal(100);
    const int places = std::min<int>(static_cast<int>(layout.fractionPlaces.size()), Decimal::MaxScale);
    const Decimal rounded = number.round(places);
    const bool negative = rounded.isNegative();
    const QString plain = rounded.abs().toString(places);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);

    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    if (integer.size() < layout.forcedIntegerDigits)
        integer = QString(layout.forcedIntegerDigits - integer.size(), QLatin1Char('0')) + integer;
    if (layout.grouping) {
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, QLatin1Char(','));
    }
    qsizetype keep = fraction.size();
    while (keep > 0 && layout.fractionPlaces[keep - 1] == QLatin1Char('#') && fraction[keep - 1] == QLatin1Char('0'))
        --keep;
    fraction.truncate(keep);

    QString out = layout.prefix + integer;
    if (layout.hasPoint)
        out += QLatin1Char('.') + fraction;
    out += layout.suffix;
    if (negative && showSign)
        out.prepend(QLatin1Char('-'));
    return out;
}

// ---- dates and times ----

enum class DatePart { Literal, Year4, Year2, MonthName, MonthAbbr, Month2, Month1, Minute2, Minute1,
                      DayName, DayAbbr, Day2, Day1, Hour2, Hour1, Second2, Second1, Fraction, AmPm, AP };

struct DateToken
{
    DatePart part;
    QString text;       // Literal
    bool upper = false; // AmPm / AP
    int width = 0;      // Fraction
};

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
            continue;
        }
        const QChar c = item.ch;
        const QChar lower = c.toLower();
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
        const int run = 1 + reader.takeRun(lower);
        DatePart part = DatePart::Literal;
        switch (lower.unicode()) {
        case 'y': part = run >= 3 ? DatePart::Year4 : DatePart::Year2; break;
        case 'm': part = run >= 4 ? DatePart::MonthName : run == 3 ? DatePart::MonthAbbr : run == 2 ? DatePart::Month2 : DatePart::Month1; break;
        case 'd': part = run >= 4 ? DatePart::DayName : run == 3 ? DatePart::DayAbbr : run == 2 ? DatePart::Day2 : DatePart::Day1; break;
        case 'h': part = run >= 2 ? DatePart::Hour2 : DatePart::Hour1; break;
        case 's': part = run >= 2 ? DatePart::Second2 : DatePart::Second1; break;
        case 'f': part = DatePart::Fraction; break;
        }
        tokens.push_back({part, {}, false, std::min(run, 6)});
    }
}

bool isHour(DatePart p) { return p == DatePart::Hour1 || p == DatePart::Hour2; }
bool isSecond(DatePart p) { return p == DatePart::Second1 || p == DatePart::Second2; }

// "mm" after an hour or before seconds means minutes.
void resolveMinutes(std::vector<DateToken> &tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        DatePart &p = tokens[i].part;
        if (p != DatePart::Month1 && p != DatePart::Month2)
            continue;
        bool minute = false;
        for (size_t j = i; j-- > 0;) {
            if (tokens[j].part != DatePart::Literal) {
                minute = isHour(tokens[j].part);
                break;
            }
        }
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

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString formatDateTime(const QDateTime &dt, const QString &section)
{
    std::vector<DateToken> tokens;
    readDateTokens(section, tokens);
    resolveMinutes(tokens);
    bool twelveHour = false;
    for (const DateToken &t : tokens)
        twelveHour = twelveHour || t.part == DatePart::AmPm || t.part == DatePart::AP;

    const QDate d = dt.date();
    const QTime t = dt.time();
    const int hour = twelveHour ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour();
    const bool pm = t.hour() >= 12;
    QString out;
    for (const DateToken &tok : tokens) {
        switch (tok.part) {
        case DatePart::Literal: out += tok.text; break;
        case DatePart::Year4: out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')); break;
        case DatePart::Year2: out += twoDigits(d.year() % 100); break;
        case DatePart::MonthName: out += QLatin1String(MonthNames[d.month() - 1]); break;
        case DatePart::MonthAbbr: out += QLatin1String(MonthNames[d.month() - 1]).left(3); break;
        case DatePart::Month2: out += twoDigits(d.month()); break;
        case DatePart::Month1: out += QString::number(d.month()); break;
        case DatePart::Minute2: out += twoDigits(t.minute()); break;
        case DatePart::Minute1: out += QString::number(t.minute()); break;
        case DatePart::DayName: out += QLatin1String(DayNames[d.dayOfWeek() - 1]); break;
        case DatePart::DayAbbr: out += QLatin1String(DayNames[d.dayOfWeek() - 1]).left(3); break;
        case DatePart::Day2: out += twoDigits(d.day()); break;
        case DatePart::Day1: out += QString::number(d.day()); break;
        case DatePart::Hour2: out += twoDigits(hour); break;
        case DatePart::Hour1: out += QString::number(hour); break;
        case DatePart::Second2: out += twoDigits(t.second()); break;
        case DatePart::Second1: out += QString::number(t.second()); break;
        case DatePart::Fraction:
            out += QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')).leftJustified(tok.width, QLatin1Char('0'), true);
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
    return out;
}

std::optional<QDateTime> asDateTime(const Value &v)
{
    switch (v.type()) {
    case ValueType::Date: return QDateTime(v.toDate(), QTime(0, 0));
    case ValueType::DateTime: return v.toDateTime();
    case ValueType::Time: return QDateTime(QDate(1900, 1, 1), v.toTime());
    case ValueType::String:
        if (auto dt = dateTimeFromText(v.toString()))
            return dt;
        if (auto time = timeFromText(v.toString()))
            return QDateTime(QDate(1900, 1, 1), *time);
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

QString formatGeneral(const Value &v)
{
    if (v.isNull())
        return QString();
    switch (v.type()) {
    case ValueType::Decimal: return v.toDecimal().toString();
    case ValueType::Long: return QString::number(v.toLong());
    case ValueType::Date: return formatDateTime(QDateTime(v.toDate(), QTime(0, 0)), QStringLiteral("mm/dd/yyyy"));
    case ValueType::DateTime: return formatDateTime(v.toDateTime(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    case ValueType::Time: return formatDateTime(QDateTime(QDate(1900, 1, 1), v.toTime()), QStringLiteral("hh:mm:ss"));
    case ValueType::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueType::String: return v.toString();
    }
    return v.toString();
}

namespace {

QString formatAsNumber(const Decimal &number, const QStringList &sections)
{
    if (number.isNegative() && sections.size() >= 2 && !sections[1].isEmpty())
        return isGeneral(sections[1]) ? number.abs().toString() : formatNumber(number.abs(), sections[1], false);
    if (number.isZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return isGeneral(sections[2]) ? number.toString() : formatNumber(number, sections[2], true);
    if (!hasNumberPlaces(sections[0]))
        return number.toString();
    return formatNumber(number, sections[0], true);
}

} // namespace

QString formatValue(const Value &value, const QString &format)
{
    const QStringList sections = splitSections(format.trimmed());
    if (value.isNull())
        return sections.size() >= 4 ? literalText(sections[3]) : QString();
    const QString &first = sections[0];
    if (isGeneral(first) && sections.size() == 1)
        return formatGeneral(value);

    switch (value.type()) {
    case ValueType::Decimal:
    case ValueType::Long:
        return formatAsNumber(value.toDecimal(), sections);
    case ValueType::Date:
    case ValueType::DateTime:
    case ValueType::Time:
        return hasDateParts(first) ? formatDateTime(*asDateTime(value), first) : formatGeneral(value);
    case ValueType::String: {
        const QString text = value.toString();
        if (hasNumberPlaces(first)) {
            if (const std::optional<Decimal> number = Decimal::parse(text))
                return formatAsNumber(*number, sections);
        }
        if (hasDateParts(first)) {
            if (const std::optional<QDateTime> dt = asDateTime(value))
                return formatDateTime(*dt, first);
        }
        return text;
    }
    case ValueType::Boolean:
        return formatGeneral(value);
    }
    return formatGeneral(value);
}

} // namespace rt
