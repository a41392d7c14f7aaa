#pragma once
// The stock summary sheet: a date range (dt_from, dt_to), checked on Preview and handed to
// the preview as r_inv_ledger_summary. The form keeps its designed size whatever the sheet's.
#include "report/sheets/report_sheet.h"

class w_inv_summary : public report_sheet
{
    Q_OBJECT

public:
    w_inv_summary();

    long ue_open() override;
    long ue_print_preview() override;
    using rt::Window::resize;
    long resize(long sizetype, long newwidth, long newheight) override;
};
