#pragma once
// w_supplier_po: an order of items to a supplier, form code "PO". A header (dw_2: supplier,
// reference form number, terms, due date, remarks, total) above one line per item (dw_1: unit
// cost and quantity), saved together by dw_1's linked save.
//
// Every successful save of an open order offers to post it. Posting closes the order and, in
// the same transaction as the closed header, writes one payable ("PO"/"I") per line carrying
// that line's amount, so an order's payables add up to its total; it moves no stock and
// changes no balance. Only a stored, unchanged, open order is posted (one with unsaved changes
// is saved first): the header's change to "CL" must find the stored row still "OP", or the
// whole save fails. A declined or failed posting leaves the stored order as it was, returns
// the form's status to "OP" and empties the payable control.
//
// The form's scripts are split by concern: the frame, new order, lines and retrieval (this
// class's .cpp), header and line entry (supplier_po_entry.cpp), validation and numbering
// (supplier_po_validation.cpp), saving and posting (supplier_po_posting.cpp), key maps
// (supplier_po_keys.cpp), and the editable state and display modes (supplier_po_modes.cpp).
#include "window/header_detail/a_w_header_detail.h"

#include <QString>

namespace posting {
class uo_accounts_payable;
class uo_supplier_update;
} // namespace posting
namespace rt {
class Picture;
}

class w_supplier_po : public a_w_header_detail
{
    Q_OBJECT

public:
    w_supplier_po();

    static QString formCode() { return QStringLiteral("PO"); }

    // The bar at the top of the sheet and the one above the lines frame.
    rt::Picture *p_1;
    rt::Picture *p_2;
    // Posting controls: the payables a posting writes, and a supplier-balance control that is
    // linked into the save and never filled (an order changes no balance).
    posting::uo_accounts_payable *dw_accounts_payable;
    posting::uo_supplier_update *dw_supplier_update;

    // The line whose unit cost or quantity changed last.
    long i_l_row_changed = 0;

    // Window and form events.
    long ue_open() override;
    long ue_new_form() override;
    long ue_insert() override;
    long ue_delete_row() override;
    long ue_browse() override;
    // Shows the stored order; a blank number only puts the cursor on the supplier code.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    long ue_print() override;
    // The save; 1 when the order was saved and committed.
    long ue_update() override;
    long ue_post_form() override;
    long ue_button_clicked(const QString &a_s_button_name) override;
    long ue_change_to_basic_mode() override;
    long ue_change_to_advanced_mode() override;
    using rt::Window::resize;
    // Nothing: only the display modes move or size this form's controls.
    long resize(long sizetype, long newwidth, long newheight) override;
    void uf_enable_form(bool a_b_value) override;

    // Whether the order may be changed: its supplier code is not display-only.
    bool uf_is_editable() const;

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
    // The header total as the sum of the lines' amounts (and, with the lines, each line's
    // stored amount as its cost times quantity); only what differs is written.
    void refreshTotal(bool a_b_lines);
    // Validation steps.
    bool checkLines();
    bool giveFinalNumber();
    // Posting steps.
    void fillPayables();
    bool numberPayables();
};
