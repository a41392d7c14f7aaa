#pragma once
// Date and time text conversions that never consult the machine's locale. ISO forms are the
// storage forms; parseDateText reads what a user types.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace rt {

QString isoDate(const QDate &d);          // "YYYY-MM-DD"; "" when invalid
QString isoTime(const QTime &t);          // "HH:MM:SS"; "" when invalid
QString isoDateTime(const QDateTime &dt); // "YYYY-MM-DD HH:MM:SS" (wall clock); "" when invalid
QString isoDateTime(const QDate &d, const QTime &t);

// "YYYY-MM-DD", optionally followed by a valid time part (" HH:MM:SS" or "THH:MM:SS"), which
// is ignored. Blanks around the text are allowed; anything else is refused.
std::optional<QDate> parseIsoDate(const QString &text);
// "HH:MM" or "HH:MM:SS", optional fractional seconds (".5", ".123456", milliseconds kept).
std::optional<QTime> parseIsoTime(const QString &text);
// "YYYY-MM-DD" (midnight), "YYYY-MM-DD HH:MM[:SS[.fff]]" or with "T"; local time, no zone.
std::optional<QDateTime> parseIsoDateTime(const QString &text);
// The same, as the wall-clock date and time it reads (no QDateTime, so no time-zone lookup).
bool parseIsoDateTime(QStringView text, QDate *date, QTime *time);

// A date as typed: "mm/dd/yyyy" (one-digit month and day allowed, "-" or "/" between) or ISO
// "YYYY-MM-DD". A two-digit year means 1950..2049. Impossible dates (02/30/2023) are refused.
std::optional<QDate> parseDateText(const QString &text);

QDate monthFirstDay(const QDate &d);
QDate monthLastDay(const QDate &d);

} // namespace rt
