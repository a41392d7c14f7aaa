// The elapsed time of a time entry, on its own and as the grid computes it from typed times.
#include "transaction/time_tracking/elapsed_time.h"
#include "transaction/time_tracking/testing/time_tracking_test_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

struct ElapsedCase
{
    const char *in; // "" for a missing time
    const char *out;
    const char *total;
};

void PrintTo(const ElapsedCase &c, std::ostream *out)
{
    *out << c.in << " to " << c.out;
}

QTime timeOf(const char *text)
{
    return QTime::fromString(QString::fromLatin1(text), u"HH:mm"_s);
}

class ElapsedTime : public ::testing::TestWithParam<ElapsedCase>
{
};

TEST_P(ElapsedTime, FollowsTheTwelveHourDialAndIsNeverNegative)
{
    const ElapsedCase &c = GetParam();
    EXPECT_EQ(time_tracking::elapsedTime(timeOf(c.in), timeOf(c.out)).toString(u"HH:mm"_s).toStdString(), c.total);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dial, ElapsedTime,
    ::testing::Values(
        ElapsedCase{"09:15", "10:45", "01:30"}, ElapsedCase{"10:45", "11:15", "00:30"},
        ElapsedCase{"09:05", "09:07", "00:02"},
        // The out-time lies after the next 12 o'clock.
        ElapsedCase{"11:00", "01:00", "02:00"}, ElapsedCase{"11:30", "00:15", "00:45"},
        ElapsedCase{"12:30", "01:15", "00:45"}, ElapsedCase{"11:00", "12:30", "01:30"},
        ElapsedCase{"11:00", "00:30", "01:30"},
        // Equal times are 12 hours, never none.
        ElapsedCase{"08:20", "08:20", "12:00"}, ElapsedCase{"00:00", "00:00", "12:00"},
        ElapsedCase{"08:40", "08:10", "11:30"}, ElapsedCase{"00:45", "00:15", "11:30"},
        ElapsedCase{"11:59", "00:00", "00:01"}, ElapsedCase{"00:00", "11:59", "11:59"},
        ElapsedCase{"01:00", "00:59", "11:59"},
        // Mixed conventions and hours past 12.
        ElapsedCase{"00:00", "12:30", "12:30"}, ElapsedCase{"12:00", "00:30", "00:30"},
        ElapsedCase{"09:00", "22:30", "13:30"}, ElapsedCase{"09:00", "21:00", "12:00"},
        ElapsedCase{"21:00", "09:00", "00:00"},
        // One 12-hour step still leaves these before the in-time: another step is taken.
        ElapsedCase{"12:30", "00:15", "11:45"}, ElapsedCase{"23:00", "01:00", "02:00"},
        ElapsedCase{"23:59", "00:00", "00:01"},
        // A missing time gives no elapsed time.
        ElapsedCase{"", "10:00", "00:00"}, ElapsedCase{"10:00", "", "00:00"},
        ElapsedCase{"", "", "00:00"}));
// clang-format on

class GridElapsedTime : public time_tracking::testing::TimeTrackingFixture
{
};

TEST_F(GridElapsedTime, TypedTimesGiveTheTotalAndTabInTimeOutRecomputesIt)
{
    open();
    ASSERT_EQ(grid().RowCount(), 1);
    type(1, "s_service_code", u"SV1"_s);
    type(1, "dt_time_in", u"23:00"_s);
    EXPECT_EQ(timeOf(1, "dt_total_time"), u"00:00"_s) << "no time out yet";
    type(1, "dt_time_out", u"01:00"_s);
    EXPECT_EQ(timeOf(1, "dt_total_time"), u"02:00"_s);
    EXPECT_EQ(shown(1, "string(dt_total_time, 'hh:mm')"), u"02:00"_s);

    // A total changed behind the grid's back is put right by Tab out of the time out.
    grid().SetItem(1, u"dt_total_time"_s, rt::Value(QDateTime(QDate(1900, 1, 1), QTime(5, 0))));
    grid().SetColumn(u"dt_time_out"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(timeOf(1, "dt_total_time"), u"02:00"_s);
}

} // namespace
