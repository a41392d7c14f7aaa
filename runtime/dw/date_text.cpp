/*
 * Turns text into Qt dates and times by matching it against a few fixed patterns. The date reader
 * takes a date off the front and reports how many characters it used; the datetime reader gives
 * what is left to the time reader, and the date reader is that same path with the time dropped.
 * Failure at any step gives an empty optional, so a caller never gets a partly read value.
 */
#include "dw/date_text.h"

#include <QRegularExpression>

namespace rt {

namespace {

const QRegularExpression &isoDate()
{
    // Anchored at the start only, so a time may follow. In "2024-01-311" the day takes "31" and
    // the leftover "1" makes dateTimeFromText() refuse the text.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2}))"));
    return re;
}

const QRegularExpression &usDate()
{
    // The lookahead refuses a three-digit year: "1/31/202" would otherwise match with year "20".
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2})[-/.](\d{1,2})[-/.](\d{4}|\d{2})(?!\d))"));
    return re;
}

const QRegularExpression &namedMonthDate()
{
    static const QRegularExpression re(QStringLiteral(R"(^([A-Za-z]{3,9})[-/ ](\d{1,2}),?[-/ ](\d{4}|\d{2})(?!\d))"));
    return re;
}

const QRegularExpression &timeOfDay()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,6}))?)?\s*(am|pm|a|p)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

int fullYear(const QString &digits)
{
    const int y = digits.toInt();
    // The number of digits decides, not the value: "0024" stays year 24, while "24" becomes 2024.
    if (digits.size() > 2)
        return y;
    return y < 50 ? 2000 + y : 1900 + y;
}

int monthFromName(const QString &name)
{
    static const char *const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = name.toLower();
    for (int i = 0; i < 12; ++i) {
        // Three letters settle the month, so "Sep", "sept" and "September" all give 9.
        if (lower.startsWith(QLatin1String(names[i])))
            return i + 1;
    }
    return 0;
}

// The date at the start of `text`; `consumed` is how many characters it took.
std::optional<QDate> leadingDate(const QString &text, qsizetype *consumed)
{
    QDate date;
    QRegularExpressionMatch m = isoDate().match(text);
    if (m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if ((m = usDate().match(text)).hasMatch()) {
        date = QDate(fullYear(m.captured(3)), m.captured(1).toInt(), m.captured(2).toInt());
    } else if ((m = namedMonthDate().match(text)).hasMatch()) {
        const int month = monthFromName(m.captured(1));
        if (month == 0)
            return std::nullopt;
        date = QDate(fullYear(m.captured(3)), month, m.captured(2).toInt());
    } else {
        return std::nullopt;
    }
    // The patterns only count digits; 2024-02-30 gets this far and is refused here. `consumed` is
    // written only on success.
    if (!date.isValid())
        return std::nullopt;
    *consumed = m.capturedLength(0);
    return date;
}

} // namespace

std::optional<QTime> timeFromText(const QString &text)
{
    const QRegularExpressionMatch m = timeOfDay().match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const QString marker = m.captured(5).toLower();
    if (!marker.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder maps 12 to 0 first: 12 am gives 0, 12 pm gives 12, 1 pm gives 13.
        hour = hour % 12 + (marker.startsWith(QLatin1Char('p')) ? 12 : 0);
    }
    int msec = 0;
    // Pads or cuts the fraction to three digits: "5" becomes 500, "25" becomes 250, "123456"
    // becomes 123.
    if (m.capturedLength(4) > 0)
        msec = (m.captured(4) + QStringLiteral("00")).left(3).toInt();
    // Seconds that were not written are captured as empty text and read as 0. Hour 24 or minute 60
    // makes the time invalid.
    const QTime time(hour, m.captured(2).toInt(), m.captured(3).toInt(), msec);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> dateTimeFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype consumed = 0;
    const std::optional<QDate> date = leadingDate(trimmed, &consumed);
    if (!date)
        return std::nullopt;
    QString rest = trimmed.mid(consumed);
    if (rest.isEmpty())
        return QDateTime(*date, QTime(0, 0));
    if (!rest.front().isSpace() && rest.front() != QLatin1Char('T'))
        return std::nullopt;
    // Drops the one separator; timeFromText() trims further blanks. A "T" with nothing after it
    // fails there.
    const std::optional<QTime> time = timeFromText(rest.mid(1));
    if (!time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

std::optional<QDate> dateFromText(const QString &text)
{
    // Reading the whole datetime means a valid date followed by a malformed time is refused, not
    // cut short.
    const std::optional<QDateTime> dt = dateTimeFromText(text);
    if (!dt)
        return std::nullopt;
    return dt->date();
}

} // namespace rt
