/*
 * Works in whole minutes since midnight and steps the difference by half days; elapsedTime only
 * repackages that count.
 */
#include "transaction/time_tracking/elapsed_time.h"

namespace time_tracking {

namespace {
constexpr int HalfDay = 12 * 60;
}

int elapsedMinutes(const QTime &in, const QTime &out)
{
    if (!in.isValid() || !out.isValid())
        return 0;
    const int difference = (out.hour() * 60 + out.minute()) - (in.hour() * 60 + in.minute());
    // 11:00 to 01:00 gives -600, and one step makes it 120. 23:00 to 01:00 gives -1320, then -600,
    // and the loop ends at 120.
    int elapsed = difference > 0 ? difference : difference + HalfDay;
    while (elapsed < 0)
        elapsed += HalfDay;
    return elapsed;
}

QTime elapsedTime(const QTime &in, const QTime &out)
{
    const int minutes = elapsedMinutes(in, out);
    // The largest difference is 23 hours 59 minutes, so the hour stays within what QTime accepts.
    return QTime(minutes / 60, minutes % 60);
}

} // namespace time_tracking
