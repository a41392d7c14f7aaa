#pragma once
// Reading dates and times from text without regard to the machine's locale. Accepted:
// ISO "2024-01-31", US "01/31/2024" or "1/31/24" (years 00-49 are 20xx, 50-99 19xx),
// "Jan-31-2024"; a time "13:05", "13:05:09.250", "1:05 pm"; a date and time separated by a
// blank or "T". Blanks around the text are ignored.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace rt {

std::optional<QDate> dateFromText(const QString &text);         // a date, or a datetime's date part
std::optional<QTime> timeFromText(const QString &text);         // a time alone
std::optional<QDateTime> dateTimeFromText(const QString &text); // a date with an optional time

} // namespace rt
