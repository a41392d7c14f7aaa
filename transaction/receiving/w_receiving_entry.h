#pragma once
// w_receiving_entry: goods received from a supplier on credit, form code "REM". A header
// (dw_2: supplier, location, the supplier's form number, terms, due date, remarks) above one
// line per item (dw_1: quantity and unit cost), saved together by dw_1's linked save.
//
// Saving an open document offers to post it. Posting closes it and, in the same transaction
// as the closed header, writes one cost layer ("RCV"/"I", remaining = quantity) and one
// payable per line under one system number, records each line's unit cost as its item's last
// cost, and raises the items' stock on hand and the supplier's balance. Stock and balance are
// raised relative to what the database holds at the time of the write, and every one of
// those updates must change its master row, or the whole posting is rolled back with
// "SYS0000001", the form returns to "OP" with empty posting controls, and a later posting
// writes exactly one set of rows. Only a stored, unchanged, open document is posted: the
// header's change to "CL" finds the stored row still "OP" or the save fails.
//
// The form's scripts are split by concern: the frame (this class's .cpp), header and line
// entry (receiving_entry_input.cpp), validation and numbering (receiving_validation.cpp),
// saving and posting (receiving_posting.cpp), key maps (receiving_keys.cpp), and entry state
// and display modes (receiving_modes.cpp).
#include "window/header_detail/a_w_header_detail.h"

#include <QString>

class uo_dw;
class uo_easy_bar;
namespace posting {
class uo_inventory;
} // namespace posting
namespace rt {
class Picture;
}

class w_receiving_entry : public a_w_header_detail
{
    Q_OBJECT

public:
    w_receiving_entry();

    static QString formCode() { return QStringLiteral("REM"); }

    // The band above the line grid; the display modes move it with the grid.
    rt::Picture *p_2;
    // Posting controls: the cost layers and the payables a posting writes.
    posting::uo_inventory *dw_inv;
    uo_dw *dw_accounts_payable;
    uo_easy_bar *uo_1;

    // The pending line change: true when the latest accepted change of dw_1 was a quantity
    // or unit cost, on row i_l_row_changed.
    bool i_b_item_changed = false;
    long i_l_row_changed = 0;

    // Window and form events.
    long open() override;
    long ue_open() override;
    long ue_new_form() override;
    long ue_insert() override;
    // Shows the stored document; blank does nothing.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    long ue_browse() override;
    long ue_delete_form() override;
    long ue_unlock_form() override;
    long ue_print() override;
    long ue_help() override;
    long ue_close() override;
    // The save; 1 when the document was saved and committed.
    long ue_update() override;
    long ue_post_form() override;
    long ue_button_clicked(const QString &a_s_button_name) override;
    long ue_change_to_basic_mode() override;
    long ue_change_to_advanced_mode() override;
    void uf_enable_form(bool a_b_value) override;

    // The scripts of the two data controls (installed on them as instance scripts).
    long dw_2_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_ue_after_item_changed();
    // The line's amount and the header total, from the line's computed amount and the lines'
    // total.
    void uf_figure_line(int row) override;
    long dw_2_ue_key_down(long key, long keyflags);
    long dw_1_ue_key_down(long key, long keyflags);
    int dw_1_ue_validate();

private:
    // Validation steps.
    bool checkLines();
    bool giveFinalNumber();
    void refreshAmounts();
    // The posting's writes: false, and why, when an update failed or found no master row.
    bool writePosting(const QString &a_s_system_no, QString *error);

    bool m_closing = false;
};
