// The pay lines ("explanations") and the key maps of the payables form. The key maps replace
// those of the data window control and of the header/detail ancestor: F1 browses the documents
// (or, in the account and bank code columns, opens that code's list), F2 saves and F5 posts an
// open document, F3 starts a new document, F12 asks for a print nobody answers, Enter moves on
// like Tab in the header and the account lines (each adding an account line past the last
// field of the last line, Tab by the control's own rule), and Tab or Enter in a pay line's
// amount appends a pay line. Esc closes the
// sheet, as it does on every sheet.
#include "transaction/payables/payables_support.h"
#include "transaction/payables/w_misc_payables_entry.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "gridex/control/uo_dw.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr long kF2 = rt::key::F1 + 1;
constexpr long kF3 = rt::key::F1 + 2;
constexpr long kF5 = rt::key::F1 + 4;

bool is(const QString &name, const char16_t *expected)
{
    return name.compare(QString::fromUtf16(expected), Qt::CaseInsensitive) == 0;
}

} // namespace

long w_misc_payables_entry::ue_action_1()
{
    const QString number = window::itemText(*dw_2, dw_2->GetRow(), u"s_tran_no"_s);
    if (!payables::editable(*dw_2))
        return 0;
    const int row = dw_3->InsertRow(0);
    if (row < 1)
        return 0;
    dw_3->SetItem(row, u"s_tran_no"_s, number);
    // A pay line nobody changes is never saved.
    dw_3->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    dw_3->SetFocus();
    dw_3->SetRow(row);
    dw_3->ScrollToRow(row);
    dw_3->SetColumn(u"c_pay_type"_s);
    return 0;
}

long w_misc_payables_entry::ue_action_2()
{
    const int row = dw_3->GetRow();
    if (row > 0)
        dw_3->DeleteRow(row);
    return 0;
}

// The keys every control of the form shares: the answer when one of them matched, nullopt
// otherwise.
namespace {

std::optional<long> commonKey(rt::Window *sheet, long key, const QString &status)
{
    switch (key) {
    case kF2:
        if (status == u"OP")
            rt::postEvent(sheet, "ue_update");
        return 0;
    case kF3: rt::postEvent(sheet, "ue_new_form"); return 0;
    case kF5:
        if (status == u"OP")
            rt::postEvent(sheet, "ue_post_form");
        return 0;
    case rt::key::F12: rt::postEvent(sheet, "ue_print"); return 0;
    case rt::key::Escape: rt::postEvent(sheet, "ue_system_close"); return 0;
    default: return std::nullopt;
    }
}

} // namespace

long w_misc_payables_entry::dw_2_ue_key_down(long key, long keyflags)
{
    const QString status = payables::status(*dw_2);
    switch (key) {
    case rt::key::F1: rt::postEvent(this, "ue_browse"); return 0;
    case rt::key::Enter:
        rt::postEvent(dw_2, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
        return 1;
    case rt::key::Tab: return dw_2->uf_tab_key(keyflags);
    default: return commonKey(this, key, status).value_or(0);
    }
}

long w_misc_payables_entry::dw_1_ue_key_down(long key, long keyflags)
{
    const QString column = dw_1->GetColumnName();
    const QString status = payables::status(*dw_2);
    switch (key) {
    case rt::key::F1:
        if (is(column, u"s_account_code")) {
            dw_1->i_l_clicked_row = dw_1->GetRow();
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_account_code"_s);
        } else {
            rt::postEvent(this, "ue_browse");
        }
        return 0;
    case rt::key::Enter:
        // With or without Shift: the next field, and past the last one of the last line a
        // new line.
        rt::postEvent(dw_1, "ue_send_tab");
        return 1;
    // Through the control's own rule, as every line grid's Tab: a value it refuses (an account
    // already on another line) keeps the caret in its field, and past the last field of the
    // last line a line is added.
    case rt::key::Tab: return dw_1->uf_tab_key(keyflags);
    default: return commonKey(this, key, status).value_or(0);
    }
}

long w_misc_payables_entry::dw_3_ue_key_down(long key, long keyflags)
{
    Q_UNUSED(keyflags);
    const QString column = dw_3->GetColumnName();
    const QString status = payables::status(*dw_2);
    switch (key) {
    case rt::key::F1:
        if (is(column, u"s_bank_code")) {
            dw_3->i_l_clicked_row = dw_3->GetRow();
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_bank_code"_s);
        } else {
            rt::postEvent(this, "ue_browse");
        }
        return 0;
    case rt::key::Enter:
    case rt::key::Tab:
        // Past a pay line's amount comes the next pay line.
        if (is(column, u"d_amount"))
            rt::postEvent(this, "ue_action_1");
        return 0;
    default: return commonKey(this, key, status).value_or(0);
    }
}
