/*
 * Works out one line's amount from its row without writing to the control; storing the result is
 * left to the caller.
 */
#include "transaction/issuance/issuance_support.h"

#include "core/message.h"
#include "gridex/control/uo_dw.h"
#include "services/str_pass.h"
#include "ui/window_open.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace issuance {

rt::Decimal lineAmount(const uo_dw &lines, int row)
{
    const rt::Value qty = lines.GetItemDecimal(row, u"d_qty"_s);
    const rt::Value cost = lines.GetItemDecimal(row, u"d_issued_cost"_s);
    if (qty.isNull() || cost.isNull())
        return {};
    // Only the product is rounded: 3 times 0.33333 is 0.99999, giving 1.0000, while rounding the
    // cost first would give 0.9999.
    return (qty.toDecimal() * cost.toDecimal()).round(4);
}

} // namespace issuance
