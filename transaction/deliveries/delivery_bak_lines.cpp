// The earlier delivery form's lines: amounts that follow quantities and costs, a click that
// keeps a spare line and the tallies in step, F1 that quiets the order alerts, and the checks
// before the linked save writes anything, ending with a new delivery's final number.
#include "transaction/deliveries/delivery_support.h"
#include "transaction/deliveries/w_supplier_delivery_bak.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "posting/ledger_controls.h"
#include "services/nv_misc.h"
#include "ui/prompter.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

bool is(const QString &dwo, QStringView column)
{
    return dwo.compare(column, Qt::CaseInsensitive) == 0;
}

// A tally's value for line n; a tally without such a row gives none.
rt::Value tallyAt(const uo_dw &tally, int row, const QString &column)
{
    if (row < 1 || row > tally.RowCount())
        return {};
    return tally.GetItemDecimal(row, column);
}

rt::Value plus(const rt::Value &a, const rt::Value &b)
{
    if (a.isNull() || b.isNull())
        return {};
    return rt::Value(a.toDecimal() + b.toDecimal());
}
// Comparisons with a missing side are never true.
bool equal(const rt::Value &a, const rt::Value &b)
{
    return !a.isNull() && !b.isNull() && a.toDecimal() == b.toDecimal();
}
bool less(const rt::Value &a, const rt::Value &b)
{
    return !a.isNull() && !b.isNull() && a.toDecimal() < b.toDecimal();
}

void alert(const QString &text)
{
    rt::MessageBox(u"Alert"_s, text);
}

} // namespace

long w_supplier_delivery_bak::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    if (is(dwo, u"d_unit_cost") || is(dwo, u"d_dr_qty")) {
        i_b_cont_post_item_change = true;
        i_l_row_changed = row;
    }
    return dw_1->i_i_ret_item_changed;
}

long w_supplier_delivery_bak::dw_1_ue_after_item_changed()
{
    // The line may be gone since (deleted, or replaced by a pick or a retrieval).
    const int row = int(i_l_row_changed);
    if (!i_b_cont_post_item_change || row < 1 || row > dw_1->RowCount() || dw_2->GetRow() < 1)
        return 0;
    uf_figure_line(row);
    return 0;
}

void w_supplier_delivery_bak::uf_figure_line(int row)
{
    window::figureLineAmountAndTotal(*dw_2, *dw_1, row);
}

long w_supplier_delivery_bak::dw_1_clicked(long xpos, long ypos, long row, const QString &dwo)
{
    dw_1->::window::LinesControl::clicked(xpos, ypos, row, dwo);
    if (dw_1->RowCount() <= 1)
        dw_1->InsertRow(0);
    if (dw_5->RowCount() == 0)
        dw_5->InsertRow(0);
    if (dw_4->RowCount() != dw_1->RowCount())
        rt::postEvent(this, "ue_action_2");
    return 0;
}

long w_supplier_delivery_bak::dw_1_ue_key_down(long key, long keyflags)
{
    const long handled = dw_1->::window::LinesControl::ue_key_down(key, keyflags);
    if (key == rt::key::F1)
        i_switch = 3;
    return handled;
}

int w_supplier_delivery_bak::dw_1_ue_validate()
{
    if (!deliveries::acceptHeaderWithOrder(*dw_2, *dw_1, orderLabel()))
        return 1;
    const int header = dw_2->GetRow();
    if (dw_1->RowCount() == 0) {
        rt::postEvent(this, "ue_insert");
        gnv_misc->msgbox(u"SYS0000009"_s);
        return 1;
    }
    dw_4->InsertRow(0);
    if (compareWithOrder() != 0)
        return 1;

    // Each line delivering more than its order line, reported one by one.
    bool over = false;
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        if (less(dw_1->GetItemDecimal(row, u"d_qty"_s), dw_1->GetItemDecimal(row, u"d_dr_qty"_s))) {
            over = true;
            gnv_misc->msgbox(u"SYS0000018"_s, 0, u"D.R. Qty"_s, u"P.O. Qty"_s);
            dw_1->SetFocus();
            dw_1->SetColumn(u"d_dr_qty"_s);
            dw_1->SetRow(row);
        }
    }
    if (over || !deliveries::checkQuantityAndCost(*dw_1))
        return 1;

    if (deliveries::isUnsavedOpen(*dw_2, header)) {
        if (!deliveries::giveFinalNumber(*dw_2, *dw_1, formCode(), i_s_tran_no))
            return 1;
        i_b_send_update_message = true;
    }
    deliveries::refreshAmounts(*dw_2, *dw_1);
    return 0;
}

// Each line against its order line and the tallies: ordered O, delivered now D, delivered
// before E (dw_4) and delivered as stored F (dw_5). The first case that holds for a line is
// the one handled. A stop asked for by one line is never taken back by a later one.
int w_supplier_delivery_bak::compareWithOrder()
{
    int outcome = 0;
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const rt::Value ordered = dw_1->GetItemDecimal(row, u"d_qty"_s);
        const rt::Value now = dw_1->GetItemDecimal(row, u"d_dr_qty"_s);
        const rt::Value before = tallyAt(*dw_4, row, u"d_total_dr_qty"_s);
        const rt::Value stored = tallyAt(*dw_5, row, u"d_dr_qty"_s);
        const rt::Value recorded = plus(stored, before);
        const rt::Value code = dw_1->GetItemString(row, u"s_item_code"_s);
        const QString item = code.isNull() ? QString() : code.toString();
        const auto exceeded = [&] {
            if (i_switch != 0)
                return;
            alert(u"P.O exceeded for item "_s + item);
            dw_1->SetRow(row);
            dw_1->SetFocus();
            dw_1->SetColumn(u"d_dr_qty"_s);
            outcome = 1;
        };

        if (equal(ordered, recorded)) {
            if (i_switch == 0) {
                alert(u"P.O completed for this item!..."_s + item);
                i_switch = 1;
                return 1;
            }
        } else if (less(ordered, plus(recorded, now)) || less(ordered, recorded)) {
            exceeded();
        } else if (equal(ordered, plus(now, before))) {
            if (i_switch == 0) {
                alert(u"P.O completed for this item!..."_s + item);
                i_switch = 2;
            } else if (i_switch == 1) {
                alert(u"P.O closed for this item!..."_s + item);
                return 1;
            }
        } else if (less(ordered, plus(now, before))) {
            exceeded();
        }
    }
    return outcome;
}
