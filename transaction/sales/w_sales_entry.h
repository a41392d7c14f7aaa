#pragma once
// w_sales_entry: the counter sales form (form code "SAL"). A sale is a header row (dw_2,
// dw_sales_entry_hdr) and item and service lines (dw_1, dw_sales_entry_dtl); a new sale is made
// out to the walk-in customer of app.ini at its default location. The cashier works it from
// the keyboard: lines are picked from drop-down lists that narrow as they type, F8 takes the
// cash, F2 saves, and a saved open sale is posted at once (cost layers consumed oldest first,
// stock on hand lowered, the receivable pair written), read back read-only and its invoice
// previewed; F3 starts the next sale.
//
// The class's work is spread over files by concern:
//   w_sales_entry.cpp             controls, opening, new sale, lines, lookups, retrieval, print
//   w_sales_entry_lines.cpp       line entry: type, item and service picks, amounts and total
//   w_sales_entry_validation.cpp  the save check and the final number
//   w_sales_entry_save.cpp        the save cycle and the cash key
//   w_sales_entry_posting.cpp     posting
//   w_sales_entry_keys.cpp        the key maps of dw_2 and dw_1
//   w_sales_entry_states.cpp      editable and read-only states, basic and advanced mode
//
// The scripts the form gives its header and line controls are attached in the constructor and
// call the virtual members named dw_1_... and dw_2_..., so a form derived from this one (the
// service sales form) extends them by overriding those members.
#include "core/value.h"
#include "posting/outgoing_stock.h"
#include "window/header_detail/a_w_header_detail.h"

#include <QString>
#include <QStringList>

namespace rt {
class DataStore;
class StaticText;
} // namespace rt
namespace gridex {
class UnitOfWork;
}
namespace posting {
class dw_accounts_receivable;
class uo_check_inv_qty;
class uo_customer_update;
class uo_inventory;
class uo_item_master_update;
class uo_update_remaining_inv;
} // namespace posting
class uo_easy_bar_print;

class w_sales_entry : public a_w_header_detail
{
    Q_OBJECT

public:
    w_sales_entry();
    ~w_sales_entry() override;

    // Own controls, in the order they are created.
    rt::StaticText *st_thanks;
    // The hidden posting controls. All but dw_check_inv are saved with the sale.
    posting::uo_check_inv_qty *dw_check_inv;
    posting::uo_update_remaining_inv *dw_update_remaining_inv;
    posting::uo_inventory *dw_inv;
    posting::uo_item_master_update *dw_item_master_update;
    // Linked into the save, never filled: a cash sale leaves the customer's balance alone.
    posting::uo_customer_update *dw_customer_update;
    posting::dw_accounts_receivable *dw_accounts_receivables;
    // The cashier's prompt line between header and lines.
    rt::StaticText *st_1;
    uo_easy_bar_print *uo_1;

    // The drop-down lists of dw_1's s_display_description (items) and s_services (services).
    rt::DataStore *i_dddw_item_master = nullptr;
    rt::DataStore *i_dddw_services = nullptr;
    // Notes one line change leaves for the recompute that runs after it.
    bool i_b_post_item_changed = false;
    long i_l_changed_row = 0;
    QString i_s_col_changed;
    QString i_s_display_description;
    // True after Up or Down in the lines (a pick made so keeps the code in the pick column).
    bool i_b_is_arrow_key_pressed = false;
    bool i_b_amount_changed = false;

    // The prompt texts.
    static const QString PromptCash;
    static const QString PromptSave;
    static const QString PromptNext;

    long ue_open() override;
    long ue_new_form() override;
    // A new line, only while the sale is open ("OP").
    long ue_insert() override;
    long ue_button_clicked(const QString &a_s_button_name) override;
    long ue_browse() override;
    // Reads the sale a_s_value into the form and sets its state by its status.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    long ue_print() override;
    long ue_print_preview() override;
    long ue_help() override;
    long ue_close() override;
    long ue_delete_row() override;
    // After a sale is read back the cursor goes to the header; on a new sale it stays on the
    // line being entered, so the cashier types at once.
    long ue_after_retrieve() override;
    // The save cycle: save, read back, then post an open sale or preview a posted one.
    long ue_update() override;
    long ue_post_form() override;
    // F8: the cursor to the cash.
    Q_INVOKABLE virtual long ue_cash_pay();
    Q_INVOKABLE virtual long ue_after_post_form();
    long timer() override;
    long ue_change_to_basic_mode() override;
    long ue_change_to_advanced_mode() override;
    void uf_enable_form(bool a_b_value) override;

    // Scripts of the controls.
    virtual long dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data);
    virtual long dw_1_editchanged(long row, const QString &dwo, const QString &a_s_data);
    virtual void dw_1_ue_after_item_changed();
    // An item line's amount (its quantity at its price) and the header total, for a line
    // typed, picked from a list or read alike.
    void uf_figure_line(int row) override;
    virtual void dw_1_ue_accepttext();
    virtual int dw_1_ue_validate();
    virtual long dw_1_ue_key_down(long key, long keyflags);
    virtual long dw_2_ue_key_down(long key, long keyflags);
    virtual long dw_2_losefocus();

    // True while a save of this form runs; a save or posting asked for meanwhile does nothing,
    // the save under way covers the sale.
    bool isSaving() const { return m_saving; }

protected:
    // The header's c_status, trimmed; "" without a header row.
    QString status() const;
    // Whether the sale holds anything not yet stored (a new header, changed or deleted lines).
    bool hasUnsavedChanges() const;
    // Line entry: the pick of an item or a service from its drop-down list, for the text
    // a_s_data the line's field took.
    long pickFromList(long row, bool service, const QString &a_s_data);
    // Takes the two drop-down lists of the lines, which the picks read; every opening of the
    // form does it before a line is typed.
    void takeDropDownLists();
    // The product lines' amounts and the header total from the lines that carry a code.
    void recomputeTotals();
    // The save check's shared steps. checkSaleEntries accepts the edits and recomputes the
    // total, then checks the cash, drops the empty lines, wants one line, a customer and no
    // quantity refused (0 or blank on any line, below 0 on an item line); 1 stops the save.
    // numberSale gives the sale its final number (to be announced only by the save of a sale
    // not stored before) and makes sure a new header is stored with its lines.
    int checkSaleEntries();
    int numberSale();
    // Posting: the run's steps (false when it cannot be saved: short lines in shortItems,
    // another failure in failure) under the write lock its unit of work takes.
    // Refused: what the sale sells may not be sold (again); `failure` holds what the user is told.
    enum class Run { Ready, Short, Failed, AlreadyClosed, Refused };
    // The whole posting of the open, saved sale on the form, without a question: the run, its
    // save, and its undoing and message when either fails. True only when the sale was posted
    // and saved.
    bool postSale();
    Run postLines(gridex::UnitOfWork &work, QStringList &shortItems, QString &failure);
    // Called by postLines for each item line once its stock and layers are taken, with the
    // layers it took; false (and failure) stops the run. Nothing here.
    virtual bool uf_post_line_layers(int a_l_row, const posting::AllocationRows &a_taken, QString &failure);
    // Called by postLines under the posting's write lock, once the sale is found still open and
    // before any of its rows: each time entry a line sells (s_time_entry_no) is closed, in the
    // posting's transaction, from saved ("SV") to sold ("CL") with its times put on its day
    // (time_tracking::closeSoldEntry), so it is sold once whichever form posts its sale. Refused
    // (the entry in m_soldEntry, the message in `failure`) when one is no longer saved; Failed
    // for a statement that failed.
    Run claimTimeEntries(QString &failure);
    // What the user is told of a sale refused because its time entry was sold meanwhile.
    static QString timeEntrySold(const QString &entry);
    posting::OutgoingControls outgoingControls() const;
    void reportShortages(const QStringList &shortItems);

    bool m_saving = false;
    bool m_posting = false;
    // The result of the form's last linked save.
    int m_lastSave = 0;
    // The time entry the last posting run found sold already; empty when none.
    QString m_soldEntry;

private:
    // A line change whose recompute has not run yet.
    bool m_recomputePending = false;
};
