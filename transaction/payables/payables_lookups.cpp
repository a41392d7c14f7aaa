// The three code columns of the payables form: the payee of the header, the account of each
// account line and the bank of each pay line. A code is picked from its list (a search
// picture, or F1 in the account and bank columns) or typed and looked up; either way the
// code's name is read from its table and shown beside it. Every lookup binds the code.
#include "transaction/payables/payables_support.h"
#include "transaction/payables/w_misc_payables_entry.h"

#include "core/events.h"
#include "db/transaction.h"
#include "gridex/control/control_messages.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

// What differs between the three lookups.
struct Family
{
    QString picture;
    QString list;
    QString codeColumn;
    QString nameColumn;
    QString select;
    QString label;
};

const Family &payee()
{
    static const Family f{u"p_search_s_misc_ap_code"_s,
                          u"dw_browse_misc_ap_code"_s,
                          u"s_misc_ap_code"_s,
                          u"s_description"_s,
                          u"SELECT s_description FROM misc_payables_master WHERE s_misc_ap_code = ?"_s,
                          u"Misc AP Code"_s};
    return f;
}

const Family &account()
{
    static const Family f{u"p_search_s_account_code"_s,
                          u"dw_browse_accounts"_s,
                          u"s_account_code"_s,
                          u"s_account_title"_s,
                          u"SELECT s_account_title FROM accounts WHERE s_account_code = ?"_s,
                          u"Account Code"_s};
    return f;
}

const Family &bank()
{
    static const Family f{u"p_search_s_bank_code"_s,
                          u"dw_browse_bank"_s,
                          u"s_bank_code"_s,
                          u"s_bank_name"_s,
                          u"SELECT s_bank_name FROM bank WHERE s_bank_code = ?"_s,
                          u"Bank Code"_s};
    return f;
}

bool is(const QString &name, const QString &expected)
{
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

// Makes `column` current once the key that accepted or refused a code has moved the cursor on.
void moveOnTo(uo_dw &control, const QString &column)
{
    rt::postCall(&control, [&control, column] { control.SetColumn(column); });
}

// The typed-code step every control shares: the verdict on `data` in the family's code
// column, with the code and its name written on success.
int checkTypedCode(uo_dw &control, int row, const QString &data, const Family &family)
{
    if (data.isEmpty())
        return 0;
    const payables::Found found = payables::lookUpName(family.select, data);
    if (found.sqlCode == -1) {
        gnv_misc->msgbox(u"SYS0000001"_s);
        return 2;
    }
    if (found.sqlCode == 100) {
        // The control refuses a typed code that names nothing as the field is left; this is a
        // code whose row went between that look and this one, told the same way.
        gridex::showCodeNotFound(family.label, data);
        // Back to the code once the refused change has moved the cursor on.
        moveOnTo(control, family.codeColumn);
        return 2;
    }
    control.SetItem(row, family.codeColumn, data);
    control.SetItem(row, family.nameColumn, found.name);
    return 0;
}

} // namespace

long w_misc_payables_entry::ue_button_clicked(const QString &a_s_button_name)
{
    // A posted document, or a form protected by another user's lock, offers no list.
    if (payables::status(*dw_2) != u"OP" || !payables::editable(*dw_2))
        return 0;

    const Family *family = nullptr;
    uo_dw *control = nullptr;
    int row = 0;
    if (is(a_s_button_name, payee().picture)) {
        family = &payee();
        control = dw_2;
        row = dw_2->GetRow();
    } else if (is(a_s_button_name, account().picture)) {
        family = &account();
        control = dw_1;
        row = int(dw_1->i_l_clicked_row);
    } else if (is(a_s_button_name, bank().picture)) {
        family = &bank();
        control = dw_3;
        row = int(dw_3->i_l_clicked_row);
    } else {
        return 0;
    }

    const QString code = payables::browse(*this, family->list, family->codeColumn);
    if (code.isEmpty())
        return 0;
    const payables::Found found = payables::lookUpName(family->select, code);
    if (found.sqlCode == -1) {
        gnv_misc->msgbox(u"SYS0000001"_s);
        return 0;
    }
    // The row may have gone while the list was open.
    if (row < 1 || row > control->RowCount())
        return 0;
    control->SetItem(row, family->codeColumn, code);
    control->SetItem(row, family->nameColumn, found.name);
    if (control == dw_2)
        dw_2->SetColumn(u"s_terms"_s);
    else if (control == dw_3)
        dw_3->SetColumn(u"s_check_no"_s);
    return 0;
}

long w_misc_payables_entry::dw_2_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_2->i_i_ret_item_changed = 0;
    if (is(dwo, payee().codeColumn)) {
        dw_2->i_i_ret_item_changed = checkTypedCode(*dw_2, int(row), a_s_data, payee());
        if (dw_2->i_i_ret_item_changed == 0 && !a_s_data.isEmpty())
            moveOnTo(*dw_2, u"s_terms"_s);
    }
    return dw_2->i_i_ret_item_changed;
}

long w_misc_payables_entry::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    i_b_item_changed = false;
    if (is(dwo, account().codeColumn)) {
        dw_1->i_i_ret_item_changed = checkTypedCode(*dw_1, int(row), a_s_data, account());
        // Not from an account the line no longer holds: one already on another line is refused
        // after this, and the caret stays with it.
        if (dw_1->i_i_ret_item_changed == 0 && !a_s_data.isEmpty())
            rt::postCall(dw_1, [this, line = int(row), code = a_s_data.trimmed()] {
                const QString held = window::trimmedText(*dw_1, line, account().codeColumn);
                if (dw_1->GetRow() == line && held.compare(code, Qt::CaseInsensitive) == 0)
                    dw_1->SetColumn(u"d_amount"_s);
            });
    } else if (is(dwo, u"d_amount"_s)) {
        i_b_item_changed = true;
        i_l_row_changed = row;
    }
    return dw_1->i_i_ret_item_changed;
}

long w_misc_payables_entry::dw_3_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_3->uo_dw::itemchanged(row, dwo, a_s_data);
    i_b_item_changed = false;
    if (is(dwo, bank().codeColumn)) {
        dw_3->i_i_ret_item_changed = checkTypedCode(*dw_3, int(row), a_s_data, bank());
    } else if (is(dwo, u"d_amount"_s)) {
        i_b_item_changed = true;
        i_l_row_changed = row;
    }
    return dw_3->i_i_ret_item_changed;
}
