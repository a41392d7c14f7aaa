/*
 * Reads single items from a data control behind a row check, and copies a line's computed figures
 * into stored items. Rows count from 1, so row 0 or one past the end gives an empty result.
 */
#include "window/header_detail/entry_support.h"

#include "gridex/control/uo_dw.h"

using namespace Qt::StringLiterals;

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

void figureLineAmountAndTotal(uo_dw &header, uo_dw &lines, int row)
{
    // Both rows are checked before either write, so without a current header row the line's amount
    // stays as it was too.
    if (row < 1 || row > lines.RowCount() || header.GetRow() < 1)
        return;
    // Both figures come from the line; the total goes to the header's current row, whatever its
    // number.
    lines.SetItem(row, u"d_amount"_s, lines.GetItemDecimal(row, u"f_amount"_s));
    header.SetItem(header.GetRow(), u"d_total_amount"_s, lines.GetItemDecimal(row, u"f_total_amount"_s));
}

} // namespace window
