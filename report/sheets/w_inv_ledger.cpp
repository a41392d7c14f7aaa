/*
 * Collects an item code and a date range for the stock ledger and turns them into a preview
 * request. A code arrives by typing or from the browse window, and on both ways the name comes
 * from the same query on the item master, so code and name are written to the row together. The
 * preview step first moves pending text into the row and then builds the request from the row
 * itself, so no copy of the input is kept here.
 */
#include "report/sheets/w_inv_ledger.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/control_messages.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "services/str_pass_rpt.h"
#include "ui/class_registry.h"
#include "ui/shape_controls.h"
#include "ui/window_open.h"
#include "window/free_form/free_form_control.h"

#include <QPointer>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_inv_ledger)

namespace {
const QString ItemCode = u"s_item_code"_s;
const QString ItemName = u"s_item_name"_s;
const QString SearchItem = u"p_search_s_item_code"_s;
} // namespace

w_inv_ledger::w_inv_ledger() : report_sheet(u"dw_inv_ledger"_s, u"Inventory Ledger"_s)
{
    dw_1->place(55, 60, 1700, 340);
    gb_1->place(27, 0, 1760, 420);
    // Event arguments come by position, here row, column name and typed text, and the handler's
    // return value goes back as the event's result.
    rt::setScript(dw_1, "itemchanged", [this](const rt::EventArgs &a) {
        return dw_1_itemchanged(long(a.value(0).toLongLong()), a.value(1).toString(), a.value(2).toString());
    });
    rt::setScript(dw_1, "ue_key_down", [this](const rt::EventArgs &a) {
        return dw_1_ue_key_down(long(a.value(0).toLongLong()), long(a.value(1).toLongLong()));
    });
}

long w_inv_ledger::ue_open()
{
    report_sheet::ue_open();
    uf_insert_month(u"dt_date_from"_s, u"dt_date_to"_s);
    return 0;
}

// Hands on the result of selectInto unchanged and writes `name` only on 0, so after 100 or -1 the
// caller's string is as it was before the call.
int w_inv_ledger::itemName(const QString &code, QString *name) const
{
    QVariantList row;
    const int result = sqlca.selectInto(u"SELECT s_item_name FROM item_master WHERE s_item_code = ?"_s, {code}, row);
    if (result == 0)
        *name = row.value(0).toString();
    return result;
}

long w_inv_ledger::ue_button_clicked(const QString &a_s_button_name)
{
    report_sheet::ue_button_clicked(a_s_button_name);
    if (a_s_button_name != SearchItem)
        return 0;
    str_pass parm;
    parm.s_param1 = u"dw_browse_item"_s;
    parm.s_param2 = ItemCode;
    // The message object may still hold an earlier window's answer.
    rt::message().clear();
    QPointer<rt::Window> lookup;
    if (rt::OpenWithParm(lookup, QVariant::fromValue(parm), u"w_browse"_s, this) == -1)
        return 0;
    const QString code = rt::message().StringParm;
    // No answer means nothing was picked, and the row keeps its code and name. The test relies on
    // the message object having been cleared before the window opened.
    if (code.isEmpty())
        return 0;
    QString name;
    if (itemName(code, &name) == -1) {
        gnv_misc->msgbox(u"SYS0000001"_s);
        return 0;
    }
    // An item removed since the list was shown keeps its code with no name.
    const int row = uf_row();
    dw_1->SetItem(row, ItemCode, rt::Value(code));
    dw_1->SetItem(row, ItemName, rt::Value(name));
    return 0;
}

long w_inv_ledger::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    // The qualified name calls the ancestor's handler directly, without virtual dispatch. It runs
    // first, so the item check below can still overwrite the result with 2.
    dw_1->::window::FreeFormControl::itemchanged(row, dwo, a_s_data);
    if (dwo.compare(ItemCode, Qt::CaseInsensitive) == 0 && !a_s_data.isEmpty()) {
        QString name;
        const int found = itemName(a_s_data, &name);
        if (found == -1) {
            dw_1->i_i_ret_item_changed = 2;
            gnv_misc->msgbox(u"SYS0000001"_s);
        } else if (found == 100) {
            dw_1->i_i_ret_item_changed = 2;
            gridex::showCodeNotFound(u"Item Code"_s, a_s_data);
            uf_focus(ItemCode);
        } else {
            dw_1->SetItem(int(row), ItemCode, rt::Value(a_s_data));
            dw_1->SetItem(int(row), ItemName, rt::Value(name));
        }
    }
    if (dw_1->i_i_ret_item_changed == 2) {
        dw_1->SetColumn(ItemCode);
        // The key that accepted the value moves on once this returns; the cursor comes back.
        rt::postCall(dw_1, [this] { uf_focus(ItemCode); });
    }
    return dw_1->i_i_ret_item_changed;
}

long w_inv_ledger::dw_1_ue_key_down(long key, long keyflags)
{
    // The ancestor's result is returned whether or not F1 opened the lookup, which runs through
    // the same routine as the search picture.
    const long handled = dw_1->::window::FreeFormControl::ue_key_down(key, keyflags);
    if (key == rt::key::F1 && dw_1->GetColumnName().compare(ItemCode, Qt::CaseInsensitive) == 0)
        ue_button_clicked(SearchItem);
    return handled;
}

long w_inv_ledger::ue_print_preview()
{
    report_sheet::ue_print_preview();
    // Text still in the edit has to reach the row before the row is read; any result but 1 ends
    // the preview with nothing opened.
    if (dw_1->AcceptText() != 1)
        return 0;
    const int row = uf_row();
    // A code of three blanks trims to nothing and is refused like an empty one. The trimming
    // serves this test alone.
    if (dw_1->GetItemString(row, ItemCode).toString().trimmed().isEmpty()) {
        uf_refuse_empty(u"Item Code"_s, ItemCode);
        return 0;
    }
    if (!uf_check_range(u"dt_date_from"_s, u"dt_date_to"_s))
        return 0;
    str_pass_rpt request;
    request.s_dw = u"r_inv_ledger"_s;
    // As typed: the report's item argument is the stored code itself.
    request.s_param1 = dw_1->GetItemString(row, ItemCode).toString();
    request.dt_from = dw_1->GetItemDateTime(row, u"dt_date_from"_s).toDateTime();
    request.dt_to = dw_1->GetItemDateTime(row, u"dt_date_to"_s).toDateTime();
    uf_open_preview(request);
    return 0;
}
