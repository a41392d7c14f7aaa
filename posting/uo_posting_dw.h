#pragma once
// The common ground of the hidden posting controls: a uo_dw over one posting definition,
// never shown, that keeps why its last call failed so the posting form can say so. The
// controls never commit, roll back or show a message: the rows they hold are written by the
// form's one save, and the figures they move (running_figures.h) are committed or rolled back
// with it.
#include "gridex/control/uo_dw.h"
#include "posting/running_figures.h"

namespace posting {

class uo_posting_dw : public uo_dw
{
    Q_OBJECT

public:
    uo_posting_dw(const QString &name, const QString &dataObject, QWidget *parent);

    // Why the last call that returned -1 failed ("" after a call that succeeded).
    QString uf_error_text() const { return i_s_error; }

    // A read that fails (row 0) is the posting call's failure: the call returns -1 with the
    // database's text in uf_error_text, and the form says so once it has rolled back, so no
    // message waits while the posting holds the write lock. A failed write of the form's save
    // is reported as every control reports it.
    long dberror(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, long buffer, long row) override;

protected:
    // Records the outcome of a call: 1 clears the error, -1 keeps `error`.
    long result(long code, const QString &error = {});
    // Moves a running figure on the control's transaction (running_figures.h) and records the
    // outcome: 1 moved, -1 not.
    long move(Figure figure, const std::vector<rt::Value> &key, const rt::Value &change);

    QString i_s_error;
};

} // namespace posting
