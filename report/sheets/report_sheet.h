#pragma once
// What every report parameter sheet shares: a one-row form that lives only in memory, started
// on the current calendar month, a date range checked before anything is printed, and the
// request handed to the one print preview (an open preview is replaced by the new one). The
// sheet itself saves nothing and closes without a question.
#include "window/free_form/a_w_free_form.h"

#include <QString>

struct str_pass_rpt;

class report_sheet : public a_w_free_form
{
    Q_OBJECT

public:
    // `form`: the parameter form's definition; `title`: the sheet's own title.
    report_sheet(const QString &form, const QString &title);

    // Appends the form's row and fills `fromColumn`/`toColumn` with the first and the last day
    // of the current month, as the utility object gives them.
    void uf_insert_month(const QString &fromColumn, const QString &toColumn);
    // Accepts the typed text and checks the range: an empty from-date, an empty to-date, a
    // from-date after the to-date, in this order; the first failure is shown, the cursor put
    // on the date concerned, and false returned.
    bool uf_check_range(const QString &fromColumn, const QString &toColumn);
    // Says that the field `label` is empty ("SYS0000003", advising to preview again, as the
    // sheet saves nothing) and puts the cursor into `column`.
    void uf_refuse_empty(const QString &label, const QString &column);
    // Closes the preview that is open and opens a new one for `request`.
    void uf_open_preview(const str_pass_rpt &request);
    // The form's current row.
    int uf_row() const;
    // The cursor into `column` of the form.
    void uf_focus(const QString &column);
};
