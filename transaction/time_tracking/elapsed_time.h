#pragma once
// The elapsed time of a time entry, read on a 12-hour dial: an out-time that is not later than
// the in-time is taken to lie after the next 12 o'clock, so equal times count as 12 hours.
// Only hours and minutes count. The result is never negative: where one 12-hour step still
// leaves the out-time before the in-time (hours written past 12, such as 23:00 to 01:00),
// further 12-hour steps are taken until it lies after it.
#include <QTime>

namespace time_tracking {

// Minutes from `in` to `out` by the rule above; 0 when either is missing (invalid).
int elapsedMinutes(const QTime &in, const QTime &out);

// The same as a time of day (hours and minutes), 00:00 when either time is missing.
QTime elapsedTime(const QTime &in, const QTime &out);

} // namespace time_tracking
