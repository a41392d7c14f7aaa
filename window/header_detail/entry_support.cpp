#include "window/header_detail/entry_support.h"

#include "gridex/control/uo_dw.h"

namespace window {

QString itemText(const uo_dw &control, int row, const QString &column)
{
    if (row < 1 || row > control.RowCount())
        return {};
    const rt::Value value = control.GetItemString(row, column);
    return value.isNull() ? QString() : value.toString();
}

QString trimmedText(const uo_dw &control, int row, const QString &column)
{
    return itemText(control, row, column).trimmed();
}

rt::Decimal figure(const uo_dw &control, int row, const QString &column)
{
    if (row < 1 || row > control.RowCount())
        return {};
    return control.GetItemDecimal(row, column).toDecimal();
}

bool hasChanges(const uo_dw &control)
{
    return control.store().modifiedCount() > 0 || control.store().deletedCount() > 0;
}

} // namespace window
