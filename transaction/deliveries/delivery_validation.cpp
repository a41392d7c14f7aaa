// The delivery lines' amounts as quantities and costs change, and the checks before the
// linked save writes anything, ending with the delivery's final number.
#include "transaction/deliveries/delivery_support.h"
#include "transaction/deliveries/w_supplier_delivery.h"

#include "core/events.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

bool is(const QString &dwo, QStringView column)
{
    return dwo.compare(column, Qt::CaseInsensitive) == 0;
}

// The first line whose value of `column` fails `bad`, 0 when none does.
template <class Bad>
int firstBadLine(const uo_dw &lines, const QString &column, Bad bad)
{
    for (int row = 1; row <= lines.RowCount(); ++row) {
        if (bad(row, lines.GetItemDecimal(row, column)))
            return row;
    }
    return 0;
}

} // namespace

long w_supplier_delivery::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    if (is(dwo, u"d_unit_cost") || is(dwo, u"d_dr_qty")) {
        i_b_cont_post_item_change = true;
        i_l_row_changed = row;
    }
    return dw_1->i_i_ret_item_changed;
}

long w_supplier_delivery::dw_1_ue_after_item_changed()
{
    // The line may be gone since (deleted, or replaced by another retrieval).
    const int row = int(i_l_row_changed);
    if (!i_b_cont_post_item_change || row < 1 || row > dw_1->RowCount())
        return 0;
    uf_figure_line(row);
    return 0;
}

void w_supplier_delivery::uf_figure_line(int row)
{
    window::figureLineAmountAndTotal(*dw_2, *dw_1, row);
}

int w_supplier_delivery::dw_1_ue_validate()
{
    if (!deliveries::acceptHeaderWithOrder(*dw_2, *dw_1, orderLabel()))
        return 1;
    const int header = dw_2->GetRow();
    if (!checkLines())
        return 1;

    if (deliveries::isUnsavedOpen(*dw_2, header) && !giveFinalNumber())
        return 1;
    refreshAmounts();
    return 0;
}

// Three passes, so every line's delivery is compared with its order before any quantity or
// cost is checked; the first failing check is the only message.
bool w_supplier_delivery::checkLines()
{
    const auto over = [this](int row, const rt::Value &delivered) {
        const rt::Value ordered = dw_1->GetItemDecimal(row, u"d_qty"_s);
        return !delivered.isNull() && !ordered.isNull() && delivered.toDecimal() > ordered.toDecimal();
    };
    if (firstBadLine(*dw_1, u"d_dr_qty"_s, over)) {
        gnv_misc->msgbox(u"SYS0000018"_s, 0, u"Delivered Quantity"_s);
        dw_1->SetFocus();
        dw_1->SetColumn(u"d_dr_qty"_s);
        return false;
    }
    return deliveries::checkQuantityAndCost(*dw_1);
}

bool w_supplier_delivery::giveFinalNumber()
{
    if (!deliveries::giveFinalNumber(*dw_2, *dw_1, formCode(), i_s_tran_no))
        return false;
    i_b_send_update_message = true;
    return true;
}

void w_supplier_delivery::refreshAmounts()
{
    deliveries::refreshAmounts(*dw_2, *dw_1);
}
