#pragma once
// w_sales_services_entry: the cash sale of one saved time entry. The time-tracking form opens
// it modally with a str_pass (s_param1 the entry's number, s_param2 its amount as text,
// s_param3 its service code, dt_param1 its date); the form makes out a sale ("SAL") to the
// walk-in customer with one service line reading "<service> hh:mm - hh:mm", which names the
// entry it sells, and the amount as total and cash. F2 saves and posts it; while the time-tracking form saves all its entries
// (g_i_post_all = 1) the form saves, posts and closes by itself, without the saved-number
// message. It closes with 1 in the message object's numberParm only when its sale is stored
// posted ("CL"), and 0 otherwise, so the time-tracking form closes its entry only for a sale
// that was really posted.
//
// It is the counter sales form with its opening, new sale, retrieval, keys, closing, save
// check, save and posting replaced; the lines, lookups, printing and cash key are the sales
// form's. Item lines of a sale it posts consume their cost layers as the cash sale does, and
// each layer taken also gets a "TTE" receivable row with the part of the line's amount that
// the layer's quantity stands for.
//
//   w_sales_services_entry.cpp          opening, the sale from the time entry, retrieval,
//                                       keys, closing
//   w_sales_services_entry_posting.cpp  the save check, the save and the posting
#include "core/value.h"
#include "services/str_pass.h"
#include "transaction/sales/w_sales_entry.h"

class w_sales_services_entry : public w_sales_entry
{
    Q_OBJECT

public:
    w_sales_services_entry();
    ~w_sales_services_entry() override;

    static const QString PromptFinish;

    // The time entry the form was opened with.
    str_pass i_str_pass;

    long ue_open() override;
    long ue_new_form() override;
    long ue_retrieve(const QString &a_s_value = QString()) override;
    long ue_update() override;
    long ue_post_form() override;
    long ue_close() override;
    // A sale refused because its entry was sold elsewhere closes without asking to save it.
    long closequery() override;
    // The controls keep the places they were given.
    long resize(long sizetype, long newwidth, long newheight) override;

    int dw_1_ue_validate() override;
    // The header's keys: F1 browse, Enter next field, F2 save, F12 print, Tab; nothing else.
    // The lines keep the sales form's keys, which already send these on: sending them again
    // would save and post twice for one F2.
    long dw_2_ue_key_down(long key, long keyflags) override;

    // 1 when the sale on the form is stored posted, 0 otherwise (the result the form closes
    // with).
    int uf_result() const;

protected:
    bool uf_post_line_layers(int a_l_row, const posting::AllocationRows &a_taken, QString &failure) override;

private:
    // The line text of the time entry's service: description, time in and time out; null
    // when the entry lacks either time.
    rt::Value serviceLineText() const;

    // Set once the sale of the time entry has been made out: a second new form would make out
    // a second sale of the same entry.
    bool m_built = false;
    // The time entry was found sold by another sheet or program: this sale of it is refused,
    // and the form closes, reporting no sale.
    bool m_entrySold = false;
    // Whether the time entry is still stored as saved, unsold; when not, the user is told and
    // the form closes. A read only: the posting makes sure under its write lock.
    bool entryStillForSale();
};
