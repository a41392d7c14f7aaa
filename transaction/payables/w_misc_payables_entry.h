#pragma once
// w_misc_payables_entry: a payable owed to a payee of the miscellaneous payables master file,
// form code "MPE". The header (dw_2: payee, reference form number, terms, dates, total) sits
// above the account lines (dw_1), which spread the amount over the chart of accounts, and the
// pay lines (dw_3, "explanations"), which say whether it is paid in cash or by check. dw_1
// anchors one linked save of dw_2, dw_3, dw_accounts_payable and itself.
//
// A document is saved only with an account line typed into ("SYS0000009" otherwise; nothing is
// written). Saving an open document leads into posting. Posting closes the document and, in the same
// transaction as the closed header, writes one accounts_payable row per account line under
// one system number; the header's change to "CL" must find the stored row still "OP", so a
// document is posted once. A posting that is declined or fails writes nothing, leaves the
// form at "OP" and empties dw_accounts_payable. The header total is always the sum of the
// account lines, and the final number goes to the header, the account lines and the pay lines.
//
// The scripts are split by concern: the frame, new document, retrieval and states (this
// class's .cpp), code lookups (payables_lookups.cpp), total, validation and saving
// (payables_saving.cpp), posting, deleting and unlocking (payables_posting.cpp), and pay lines
// and keys (payables_keys.cpp).
#include "window/header_detail/a_w_header_detail.h"

#include <QString>

namespace posting {
class uo_accounts_payable;
} // namespace posting
class uo_dw;
namespace rt {
class GroupBox;
class Picture;
} // namespace rt

class w_misc_payables_entry : public a_w_header_detail
{
    Q_OBJECT

public:
    w_misc_payables_entry();

    static QString formCode() { return QStringLiteral("MPE"); }

    rt::Picture *p_1;
    // The payable rows a posting writes; never shown.
    posting::uo_accounts_payable *dw_accounts_payable;
    // The pay lines.
    uo_dw *dw_3;
    rt::GroupBox *gb_2;
    rt::Picture *p_2;

    // The last item change of an account or pay line: true when it was an amount, on row
    // i_l_row_changed.
    bool i_b_item_changed = false;
    long i_l_row_changed = 0;

    // Pay lines the user changed count as unsaved work too.
    long closequery() override;
    // The layout is fixed: nothing follows the sheet's size.
    long resize(long sizetype, long newwidth, long newheight) override;
    long ue_open() override;
    long ue_new_form() override;
    // Adds an account line while the document is editable.
    long ue_insert() override;
    // Shows the stored document; a blank number does nothing.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    long ue_browse() override;
    // The save; 1 when the document was saved and committed.
    long ue_update() override;
    long ue_post_form() override;
    long ue_delete_form() override;
    long ue_unlock_form() override;
    long ue_button_clicked(const QString &a_s_button_name) override;
    // Insert Explanation: appends an untouched CHECK pay line.
    long ue_action_1() override;
    // Delete Explanation: removes the current pay line.
    Q_INVOKABLE virtual long ue_action_2();
    void uf_enable_form(bool a_b_value) override;

    // The scripts of the three entry controls (installed on them as instance scripts).
    long dw_2_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_3_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    long dw_1_ue_after_item_changed();
    int dw_1_ue_validate();
    long dw_2_ue_key_down(long key, long keyflags);
    long dw_1_ue_key_down(long key, long keyflags);
    long dw_3_ue_key_down(long key, long keyflags);

    // Makes the header's d_total_amount the sum of the account lines' amounts, following them
    // (a total that does not differ changes nothing, so an unchanged document stays unchanged).
    void uf_refresh_total();
    // What follows an account line's amount: the header total, for a line typed or read alike.
    void uf_figure_line(int row) override;

private:
    // Changes the user made to the pay lines: a new document's first pay line carrying only
    // its number is no such change.
    bool payLinesChanged() const;
    // Anything of the document not yet stored as it shows.
    bool hasUnsavedChanges() const;
    // Validation steps.
    bool checkHeader();
    bool checkLines();
    bool giveFinalNumber();
    bool writePosting();
    // Whether the document shown is posted now, saved first or left alone ("SYS0000009" for a
    // document without account lines).
    PostingCheck postingCheck();

    // True while the save under way is a posting's.
    bool i_b_posting = false;
};
