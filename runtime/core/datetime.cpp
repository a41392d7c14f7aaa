/*
 * Formats dates and times as ISO text and reads them back by handling the digits directly.
 * Formatting fills fixed-size buffers and takes a slower path for years that do not fit four
 * digits. Parsing is built from small readers that share a position: each moves it past the text
 * it accepted, and the outer function decides whether anything left over is an error. Calendar and
 * clock ranges are left to the validity checks of QDate and QTime.
 */
#include "core/datetime.h"

namespace rt {

namespace {

// Pads but never cuts: 987 at width 4 gives "0987", while 12345 stays whole.
QString pad(int v, int width)
{
    return QString::number(v).rightJustified(width, u'0');
}

// Writes v (0 <= v < 10^width) as exactly `width` digits.
char16_t *putDigits(char16_t *out, int v, int width)
{
    // Fills from the last digit backwards: 987 at width 4 writes 7, 8, 9 and then a leading 0.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + v % 10);
        v /= 10;
    }
    return out + width;
}

// The date part in the buffer; false for a year outside 0..9999, which pad() writes as is.
bool putIsoDate(char16_t *out, const QDate &d)
{
    int y = 0;
    int m = 0;
    int day = 0;
    d.getDate(&y, &m, &day);
    if (y < 0 || y > 9999)
        return false;
    out = putDigits(out, y, 4);
    *out++ = u'-';
    out = putDigits(out, m, 2);
    *out++ = u'-';
    putDigits(out, day, 2);
    return true;
}

void putIsoTime(char16_t *out, const QTime &t)
{
    // One number yields all the fields: 07:08:09.999 is 25689999 ms, which divides into 7, 428 %
    // 60 = 8 and 25689 % 60 = 9. Milliseconds are cut off, not rounded. Callers check validity
    // first.
    const int ms = t.msecsSinceStartOfDay();
    out = putDigits(out, ms / 3600000, 2);
    *out++ = u':';
    out = putDigits(out, ms / 60000 % 60, 2);
    *out++ = u':';
    putDigits(out, ms / 1000 % 60, 2);
}

QString slowIsoDate(const QDate &d)
{
    return pad(d.year(), 4) + u'-' + pad(d.month(), 2) + u'-' + pad(d.day(), 2);
}

// Reads exactly `count` ASCII digits at pos; -1 when they are not there.
int readDigits(QStringView s, qsizetype &pos, int count)
{
    if (pos + count > s.size())
        return -1;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    // The position moves only on success. Signs and blanks are refused, so -1 cannot be confused
    // with a value that was read.
    pos += count;
    return v;
}

std::optional<QDate> readIsoDate(QStringView s, qsizetype &pos)
{
    const int y = readDigits(s, pos, 4);
    if (y < 0 || pos >= s.size() || s[pos] != u'-')
        return std::nullopt;
    ++pos;
    const int m = readDigits(s, pos, 2);
    if (m < 0 || pos >= s.size() || s[pos] != u'-')
        return std::nullopt;
    ++pos;
    const int d = readDigits(s, pos, 2);
    const QDate date(y, m, d);
    // A failed day read leaves d at -1, for which QDate is merely invalid. Dates such as
    // 2024-02-30 are also refused here. Text after the day is left for the caller to judge.
    if (d < 0 || !date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> readIsoTime(QStringView s, qsizetype &pos)
{
    const int h = readDigits(s, pos, 2);
    if (h < 0 || pos >= s.size() || s[pos] != u':')
        return std::nullopt;
    ++pos;
    const int m = readDigits(s, pos, 2);
    if (m < 0)
        return std::nullopt;
    int sec = 0;
    int ms = 0;
    // Seconds may be missing, but once the colon is there two digits must follow.
    if (pos < s.size() && s[pos] == u':') {
        ++pos;
        sec = readDigits(s, pos, 2);
        if (sec < 0)
            return std::nullopt;
        if (pos < s.size() && s[pos] == u'.') {
            ++pos;
            // Fractional seconds: any number of digits, kept to the millisecond (truncated).
            int digits = 0;
            while (pos < s.size() && s[pos].unicode() >= u'0' && s[pos].unicode() <= u'9') {
                if (digits < 3)
                    ms = ms * 10 + (s[pos].unicode() - u'0');
                ++digits;
                ++pos;
            }
            if (digits == 0)
                return std::nullopt;
            // Scales short fractions to milliseconds: ".5" has one digit, so 5 is multiplied twice
            // to give 500. ".123456" already filled its three digits and stays 123.
            for (int i = digits; i < 3; ++i)
                ms *= 10;
        }
    }
    const QTime t(h, m, sec, ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Date then, unless the text ends, one separator (" " or "T") and a time.
bool readIsoDateTime(QStringView s, QDate &date, QTime &time)
{
    qsizetype pos = 0;
    const auto d = readIsoDate(s, pos);
    if (!d)
        return false;
    // The date is stored before the time is read, so after a false result the outputs may already
    // have changed and must not be used.
    date = *d;
    time = QTime(0, 0);
    if (pos == s.size())
        return true;
    if (s[pos] != u' ' && s[pos] != u'T')
        return false;
    ++pos;
    const auto t = readIsoTime(s, pos);
    if (!t || pos != s.size())
        return false;
    time = *t;
    return true;
}

} // namespace

QString isoDate(const QDate &d)
{
    if (!d.isValid())
        return {};
    // Exactly the ten characters of the text, with no terminating zero, which is why the length is
    // passed to QString.
    char16_t buffer[10];
    if (!putIsoDate(buffer, d))
        return slowIsoDate(d);
    return QString(reinterpret_cast<const QChar *>(buffer), 10);
}

QString isoTime(const QTime &t)
{
    if (!t.isValid())
        return {};
    char16_t buffer[8];
    putIsoTime(buffer, t);
    return QString(reinterpret_cast<const QChar *>(buffer), 8);
}

QString isoDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    return isoDateTime(dt.date(), dt.time());
}

QString isoDateTime(const QDate &d, const QTime &t)
{
    if (!d.isValid() || !t.isValid())
        return {};
    // Ten characters of date, one blank and eight of time make 19; the time therefore starts at
    // index 11.
    char16_t buffer[19];
    if (!putIsoDate(buffer, d))
        return slowIsoDate(d) + u' ' + isoTime(t);
    buffer[10] = u' ';
    putIsoTime(buffer + 11, t);
    return QString(reinterpret_cast<const QChar *>(buffer), 19);
}

std::optional<QDate> parseIsoDate(const QString &text)
{
    QDate date;
    QTime time;
    // The time is read only to validate the text: a bad one refuses the date as well.
    if (!readIsoDateTime(text.trimmed(), date, time))
        return std::nullopt;
    return date;
}

std::optional<QTime> parseIsoTime(const QString &text)
{
    const QString s = text.trimmed();
    qsizetype pos = 0;
    const auto t = readIsoTime(s, pos);
    if (!t || pos != s.size())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    QDate date;
    QTime time;
    if (!parseIsoDateTime(text, &date, &time))
        return std::nullopt;
    return QDateTime(date, time);
}

bool parseIsoDateTime(QStringView text, QDate *date, QTime *time)
{
    // Both pointers are dereferenced unchecked, so they must not be null.
    return readIsoDateTime(text.trimmed(), *date, *time);
}

std::optional<QDate> parseDateText(const QString &text)
{
    const QString s = text.trimmed();
    if (s.size() > 4 && s[4] == u'-') {
        qsizetype pos = 0;
        const auto d = readIsoDate(s, pos);
        if (d && pos == s.size())
            return d;
        return std::nullopt;
    }
    // One slash anywhere makes the slash the separator, so "01/05-2024" splits into two parts and
    // is refused.
    const QChar sep = s.contains(u'/') ? u'/' : u'-';
    const QStringList parts = s.split(sep);
    if (parts.size() != 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts[i];
        const int maxLen = i == 2 ? 4 : 2;
        // The empty check matters: readDigits asked for zero digits would return 0 instead of
        // failing. "//" splits into three empty parts and stops here.
        if (p.isEmpty() || p.size() > maxLen)
            return std::nullopt;
        qsizetype pos = 0;
        values[i] = readDigits(p, pos, int(p.size()));
        if (values[i] < 0)
            return std::nullopt;
    }
    int year = values[2];
    // 24 becomes 2024 and 75 becomes 1975; the switch lies between 49 (2049) and 50 (1950). Years
    // of one or three digits are refused.
    if (parts[2].size() == 2)
        year += year < 50 ? 2000 : 1900;
    else if (parts[2].size() != 4)
        return std::nullopt;
    // The typed order is month, day, year, so values[0] is the month.
    const QDate d(year, values[0], values[1]);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDate monthFirstDay(const QDate &d)
{
    if (!d.isValid())
        return {};
    return QDate(d.year(), d.month(), 1);
}

QDate monthLastDay(const QDate &d)
{
    if (!d.isValid())
        return {};
    // The month's length depends on the year: February gives 29 in 2024 and 28 in 2023.
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace rt
