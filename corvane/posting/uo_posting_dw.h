#pragma once
// The common ground of the hidden posting controls: a uo_dw over one posting definition,
// never shown, that keeps why its last call failed so the posting form can say so. The
// controls never save, commit, roll back or show a message: the form's one save writes them.
#include "gridex/control/uo_dw.h"

class uo_posting_dw : public uo_dw
{
    Q_OBJECT

public:
    uo_posting_dw(const QString &name, const QString &dataObject, QWidget *parent);

    // Why the last call that returned -1 failed ("" after a call that succeeded).
    QString uf_error_text() const { return i_s_error; }

protected:
    // Records the outcome of a call: 1 clears the error, -1 keeps `error`.
    long result(long code, const QString &error = {});

    QString i_s_error;
};
