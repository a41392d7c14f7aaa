// New entry rows and the grid's keys, clicks and typing.
#include "transaction/time_tracking/w_time_tracking.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/sheet/sheet_control.h"
#include "window/sheet/sheet_support.h"

using namespace Qt::StringLiterals;

namespace {

const QString FormCode = u"TTE"_s;
const QString ServiceColumn = u"s_service_code"_s;
constexpr long F2 = rt::key::F1 + 1;
constexpr long F3 = rt::key::F1 + 2;
constexpr long F4 = rt::key::F1 + 3;

bool isOpenOrSaved(const QString &status)
{
    return status == u"OP" || status == u"SV";
}

} // namespace

void w_time_tracking::wireGridScripts()
{
    rt::setScript(dw_1, "ue_key_down", [this](const rt::EventArgs &a) -> long {
        return dw_1_ue_key_down(a.value(0).toLongLong(), a.value(1).toLongLong());
    });
    rt::setScript(dw_1, "clicked", [this](const rt::EventArgs &a) -> long {
        return dw_1_clicked(a.value(0).toLongLong(), a.value(1).toLongLong(), a.value(2).toLongLong(),
                            a.value(3).toString());
    });
    rt::setScript(dw_1, "editchanged", [this](const rt::EventArgs &a) -> long {
        return dw_1_editchanged(a.value(0).toLongLong(), a.value(1).toString(), a.value(2).toString());
    });
    rt::setScript(dw_1, "itemchanged", [this](const rt::EventArgs &a) -> long {
        return dw_1_itemchanged(a.value(0).toLongLong(), a.value(1).toString(), a.value(2).toString());
    });
    rt::setScript(dw_1, "ue_after_item_changed", [this](const rt::EventArgs &) -> long {
        dw_1_ue_after_item_changed();
        return 0;
    });
    rt::setScript(dw_1, "ue_validate", [this](const rt::EventArgs &) -> long { return dw_1_ue_validate(); });
}

long w_time_tracking::ue_insert()
{
    // Replaces the grid ancestor's: every call adds exactly one row, numbered at once.
    const QString number = gnv_misc ? gnv_misc->get_next_tran_no(FormCode, false, true, *dw_1, u"s_tran_no"_s)
                                    : QString();
    if (number.isEmpty()) {
        // A row without its key could never be saved; the numbering has told why it failed.
        window::askCoded(u"SYS0000001"_s, 0);
        return 0;
    }
    const int row = dw_1->InsertRow(0);
    if (row < 1)
        return 0;
    dw_1->SetItem(row, u"s_tran_no"_s, number);
    dw_1->SetItem(row, u"dt_date"_s, rt::Value(gnv_misc->get_date_time()));
    dw_1->SetItem(row, u"c_status"_s, u"OP"_s);
    // Untouched until the user types into it, so a save leaves it out.
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    if (g_i_post_all == 1) {
        dw_1->SetFocus();
        dw_1->SetColumn(ServiceColumn);
    } else if (g_i_post_all == 0) {
        dw_1->ScrollToRow(dw_1->RowCount());
        dw_1->SetFocus();
        dw_1->SetColumn(ServiceColumn);
    }
    return 0;
}

// Replaces the control's key map.
long w_time_tracking::dw_1_ue_key_down(long key, long)
{
    const int row = dw_1->GetRow();
    const QString status = statusOf(row);
    dw_1->i_l_clicked_row = row;
    const QString column = dw_1->GetColumnName();

    switch (key) {
    case rt::key::F1:
        if (column == ServiceColumn)
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_service_code"_s);
        else
            rt::postEvent(this, "ue_browse");
        return 0;
    case F3: rt::postEvent(this, "ue_new_form"); return 0;
    case rt::key::Enter:
        rt::postEvent(dw_1, "ue_send_tab");
        if (column == u"d_amount")
            rt::postEvent(this, "ue_insert");
        return 1;
    case F2:
        if (isOpenOrSaved(status))
            rt::postEvent(this, "ue_update");
        return 0;
    case F4:
        if (isOpenOrSaved(status))
            rt::postEvent(this, "ue_action_1");
        return 0;
    case rt::key::F12: rt::postEvent(this, "ue_print"); return 0;
    case rt::key::Tab:
        if (column == u"dt_time_out")
            rt::postEvent(dw_1, "ue_after_item_changed");
        return 0;
    case rt::key::Escape:
        // As on every sheet: Esc in the grid closes the sheet.
        rt::postEvent(this, "ue_system_close");
        return 0;
    default:
        // F5 does nothing here: entries are sold through Save, which writes them first.
        return 0;
    }
}

long w_time_tracking::dw_1_clicked(long, long, long row, const QString &dwo)
{
    const int current = dw_1->GetRow();
    const rt::Value service = current > 0 ? dw_1->GetItemString(current, ServiceColumn) : rt::Value();
    const rt::Value amount = current > 0 ? dw_1->GetItemDecimal(current, u"d_amount"_s) : rt::Value();
    if (window::routeSearchClick(*dw_1, row, dwo))
        return 0;
    if (dwo != u"dt_time_in" && dwo != u"dt_time_out" && dwo != u"d_amount")
        return 0;
    // An untouched new row (no service, amount 0) stays untouched.
    const bool untouched = service.isNull() && !amount.isNull() && amount.toDecimal().isZero();
    if (!untouched)
        rt::postEvent(dw_1, "ue_after_item_changed");
    return 0;
}

long w_time_tracking::dw_1_editchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->editchanged(row, dwo, a_s_data);
    // The amount reaches the row, and the day's total, at every keystroke.
    if (dwo == u"d_amount")
        dw_1->AcceptText();
    return 0;
}
