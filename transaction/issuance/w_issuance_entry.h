#pragma once
// w_issuance_entry: goods handed out of stock to a customer at an issued cost per item, form
// code "ISS". A header (dw_2: customer, date, terms, due date, remarks, reference form number,
// location) above one line per item (dw_1: quantity and issued cost), saved together by dw_1's
// linked save with the posting controls.
//
// Every successful save of an open document offers to post it. Posting closes it and, in the
// same transaction as the closed header, raises the customer's balance by the sum of the lines,
// takes each line's quantity from the item's cost layers oldest first (one "ISS"/"O" stock row
// per layer taken, carrying that part's amount), and lowers the layers and the items' stock on
// hand. Only a stored, unchanged, open document is posted: F5 on anything else saves first (so
// the number is final and recorded) or does nothing. A declined, short or failed posting rolls
// back before it says anything, returns the form to "OP" and empties the posting controls.
//
// The scripts are split by concern: the frame, new document, retrieval and printing (this
// class's .cpp), lookups and line amounts (issuance_entry_input.cpp), validation, numbering,
// saving and deletion (issuance_save.cpp), posting (issuance_posting.cpp),
// key maps (issuance_keys.cpp), and entry state and display modes (issuance_modes.cpp).
#include "window/header_detail/a_w_header_detail.h"

#include <QString>

namespace posting {
class uo_check_inv_qty;
class uo_customer_update;
class uo_inventory;
class uo_item_master_update;
class uo_update_remaining_inv;
} // namespace posting
class uo_easy_bar;
namespace rt {
class Picture;
}

class w_issuance_entry : public a_w_header_detail
{
    Q_OBJECT

public:
    w_issuance_entry();

    static QString formCode() { return QStringLiteral("ISS"); }

    // The heading bar between header and lines.
    rt::Picture *p_2;
    // Posting controls, never shown. dw_check_inv only reads; dw_inv holds the stock rows for the
    // save; the others move the layers, the stock on hand and the balance in the posting's
    // transaction.
    posting::uo_check_inv_qty *dw_check_inv;
    posting::uo_update_remaining_inv *dw_update_remaining_inv;
    posting::uo_inventory *dw_inv;
    posting::uo_item_master_update *dw_item_master_update;
    posting::uo_customer_update *dw_customer_update;
    uo_easy_bar *uo_1;

    // The last item change of the lines: true when it was a quantity or issued cost, on row
    // i_l_row_changed.
    bool i_b_item_changed = false;
    long i_l_row_changed = 0;

    // Window and form events.
    long open() override;
    long ue_open() override;
    long ue_new_form() override;
    // Appends an untouched line carrying the header's number, while the form is editable.
    long ue_insert() override;
    // Shows the stored document; a blank number does nothing, an unknown one empties the header.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    long ue_browse() override;
    long ue_print() override;
    long ue_help() override;
    // The save; 1 when the document was saved and committed.
    long ue_update() override;
    long ue_delete_form() override;
    long ue_post_form() override;
    long ue_button_clicked(const QString &a_s_button_name) override;
    long ue_change_to_basic_mode() override;
    long ue_change_to_advanced_mode() override;
    void uf_enable_form(bool a_b_value) override;
    // Whether the input columns are open, as the last uf_enable_form left them.
    bool uf_is_enabled() const { return i_b_enabled; }

    // The scripts of the two data controls (installed on them as instance scripts).
    long dw_2_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_ue_after_item_changed();
    // The line's amount (its quantity times its issued cost) and the document total, for a line
    // typed, given an item picked or read alike.
    void uf_figure_line(int row) override;
    long dw_2_ue_key_down(long key, long keyflags);
    long dw_1_ue_key_down(long key, long keyflags);
    long dw_2_losefocus();
    int dw_1_ue_validate();

private:
    // Validation steps; each shows its message and returns false on the first failure.
    bool checkDocument();
    bool giveFinalNumber();
    void refreshAmounts();

    // Posting steps.
    struct PostingProblem
    {
        QString code;           // message code
        QString text;           // its extra text
        bool shortLine = false; // a line the layers do not cover: text holds the item code
    };
    bool fillPosting(QList<PostingProblem> &problems);
    void tellPostingProblems(const QList<PostingProblem> &problems);

    bool i_b_enabled = false;
};
