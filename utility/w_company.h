#pragma once
// The company window: the company row of table `company` in a free form (dw_1, definition
// dw_company) inside the group box gb_1, with the free-form sheet menu. It keeps the window
// family's opening (title "Company" unless a descendant names its own), loads the first
// company row or offers a new one with the code "LUDMOX", saves it on ue_update (committed,
// or rolled back with nothing left pending) and closes on ue_close.
//
// The handlers of dw_1's right button and row change are virtual members here, so a
// descendant extends them (calling these first) and decides the row change itself.
#include "window/base/a_w.h"

namespace rt {
class GroupBox;
}
class uo_dw;

class w_company : public a_w
{
    Q_OBJECT

public:
    w_company();

    static QString defaultCompanyCode() { return QStringLiteral("LUDMOX"); }

    long create() override;
    long ue_close() override;
    // 1 when the row was saved and committed, -1 when the save failed.
    long ue_update() override;
    long ue_retrieve(const QString &a_s_value = QString()) override;

    // dw_1's right button: nothing of its own here.
    virtual long dw_1_rbuttondown(long xpos, long ypos, long row, const QString &dwo);
    // dw_1's row change: allowed here (0).
    virtual long dw_1_rowfocuschanging(long currentrow, long newrow);

    uo_dw *dw_1;
    rt::GroupBox *gb_1;
};
