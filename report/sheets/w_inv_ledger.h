#pragma once
// The stock ledger sheet: an item (typed, and looked up in the item master the moment it is
// entered, or picked from the item list with the search picture or F1) and a date range,
// checked on Preview (item first, then the dates) and handed to the preview as r_inv_ledger.
#include "report/sheets/report_sheet.h"

class w_inv_ledger : public report_sheet
{
    Q_OBJECT

public:
    w_inv_ledger();

    long ue_open() override;
    long ue_print_preview() override;
    // The item lookup, for "p_search_s_item_code" only.
    long ue_button_clicked(const QString &a_s_button_name) override;

    // The scripts of dw_1.
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_ue_key_down(long key, long keyflags);

private:
    // The item's name: 0 found, 100 no such item, -1 a database error.
    int itemName(const QString &code, QString *name) const;
};
