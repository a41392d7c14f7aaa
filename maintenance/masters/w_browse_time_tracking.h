#pragma once
// The day chooser of the time-tracking form: the lookup window over dw_browse_time_tracking
// (one row per day with entries, and the day's total), opened with a str_pass naming that list
// and "dt_date_hdr". Confirming a row hands the day back as "yyyy-mm-dd"; with no current row
// the answer is a null string. Leaving without confirming answers "", as the lookup does.
#include "utility/w_browse.h"

class w_browse_time_tracking : public w_browse
{
    Q_OBJECT

public:
    w_browse_time_tracking();

    long close_() override;
    // Replaces the lookup's: the chosen date, not a code.
    long ue_select() override;

private:
    bool m_selected = false;
    QString m_day;
};
