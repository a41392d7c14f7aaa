/*
 * Hands the control's own decimal reading back unconverted, so callers must test for null before
 * calculating with it.
 */
#include "transaction/purchase_orders/supplier_po_support.h"

#include "core/message.h"
#include "gridex/control/uo_dw.h"
#include "services/str_pass.h"
#include "ui/window_open.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace purchase_orders {

rt::Value decimalOf(const uo_dw &control, int row, const QString &column)
{
    return control.GetItemDecimal(row, column);
}

} // namespace purchase_orders
