#pragma once
// w_supplier_delivery_bak: the earlier form for goods received against a supplier purchase
// order, form code "SDR", on the same header, lines and tables as w_supplier_delivery. Nothing
// in the program opens it; it opens by its class name.
//
// Beside the lines it keeps two tally grids, row n beside line n: dw_4 with what earlier
// posted deliveries against the same order brought of the line's item, dw_5 with what this
// delivery, as stored, delivers of it. Its save-time checks compare each line with its order
// line and these tallies and raise "Alert" boxes while the switch i_switch allows them.
//
// Posting keeps the rules of every posting form: asked before anything is written, one cost
// layer and one payable per line each with its own line's amount, stock and the supplier's
// balance raised relative to the stored figures, all saved with the closed header in one
// transaction, and undone whole on any failure.
//
// The scripts are split by concern: the frame, new form, retrieval, pick, save and tallies
// (this class's .cpp), the lines and their checks (delivery_bak_lines.cpp), and posting, form
// deletion and the header keys (delivery_bak_posting.cpp).
#include "window/header_detail/a_w_header_detail.h"

#include <QString>

class uo_dw;
namespace posting {
class uo_inventory;
class uo_supplier_update;
} // namespace posting
namespace rt {
class Picture;
}

class w_supplier_delivery_bak : public a_w_header_detail
{
    Q_OBJECT

public:
    w_supplier_delivery_bak();

    static QString formCode() { return QStringLiteral("SDR"); }
    // The order number's name in the form's messages.
    static QString orderLabel() { return QStringLiteral("Ref. P.O. No."); }

    // The lines of the order being picked; never saved.
    uo_dw *dw_3;
    rt::Picture *p_1;
    rt::Picture *p_2;
    // Tally of what earlier deliveries against the order brought, a row per line; never saved.
    posting::uo_inventory *dw_4;
    // Posting controls: the cost layers and the payables a posting writes.
    posting::uo_inventory *dw_inv;
    uo_dw *dw_accounts_payable;
    // The supplier row; the posting raises the balance by a relative update instead.
    posting::uo_supplier_update *dw_sup_update;
    // Tally of what this delivery, as stored, delivers, a row per line; never saved.
    uo_dw *dw_5;

    // The line whose unit cost or delivered quantity changed last.
    long i_l_row_changed = 0;
    // Which alerts the save-time checks raise: 0 on a new form, 1 once a delivery was chosen
    // or posting began, 2 after a completed order line, 3 after F1 in the lines or a tally
    // step that added rows.
    int i_switch = 0;

    long ue_open() override;
    long ue_new_form() override;
    long ue_retrieve(const QString &a_s_value = QString()) override;
    void uf_enable_form(bool a_b_value) override;
    long ue_browse() override;
    // The save; 1 when the delivery was saved and committed.
    long ue_update() override;
    long ue_post_form() override;
    long ue_delete_row() override;
    long ue_delete_form() override;
    // The purchase order pick, whatever the button's name.
    long ue_button_clicked(const QString &a_s_button_name) override;
    // Refreshes both tallies for the delivery and its order.
    long ue_action_1() override;
    // Adds blank tally rows as lines appear.
    Q_INVOKABLE long ue_action_2();

    // The scripts of the header and the lines (installed on them as instance scripts).
    long dw_2_ue_key_down(long key, long keyflags);
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_ue_after_item_changed();
    // The line's amount and the header total, from the line's computed amount and the lines'
    // total.
    void uf_figure_line(int row) override;
    long dw_1_clicked(long xpos, long ypos, long row, const QString &dwo);
    long dw_1_ue_key_down(long key, long keyflags);
    int dw_1_ue_validate();

private:
    // Validation steps.
    int compareWithOrder();
};
