#include "transaction/issuance/issuance_support.h"

#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "ui/window_open.h"
#include "utility/misc/app_globals.h"
#include "utility/misc/str_pass.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace issuance {

Customer findCustomer(const QString &code)
{
    Customer customer;
    QVariantList row;
    customer.sqlCode = sqlca.selectInto(u"SELECT s_customer_name FROM customer WHERE s_customer_code = ?"_s,
                                        {code}, row);
    if (customer.sqlCode == 0)
        customer.name = row.value(0).toString();
    return customer;
}

Item findItem(const QString &code)
{
    Item item;
    QVariantList row;
    item.sqlCode = sqlca.selectInto(u"SELECT s_item_name, s_unit, d_current_selling_price, d_current_unit_cost "
                                    u"FROM item_master WHERE s_item_code = ?"_s,
                                    {code}, row);
    item.sellingPrice = rt::Value::null(rt::ValueType::Decimal);
    item.unitCost = rt::Value::null(rt::ValueType::Decimal);
    if (item.sqlCode == 0) {
        item.name = row.value(0).toString();
        item.unit = row.value(1).toString();
        if (auto v = rt::Value::fromVariant(row.value(2), rt::ValueType::Decimal))
            item.sellingPrice = *v;
        if (auto v = rt::Value::fromVariant(row.value(3), rt::ValueType::Decimal))
            item.unitCost = *v;
    }
    return item;
}

QString text(const uo_dw &control, int row, const QString &column)
{
    if (row < 1 || row > control.RowCount())
        return {};
    const rt::Value value = control.GetItemString(row, column);
    return value.isNull() ? QString() : value.toString();
}

QString trimmedText(const uo_dw &control, int row, const QString &column)
{
    return text(control, row, column).trimmed();
}

rt::Decimal lineAmount(const uo_dw &lines, int row)
{
    const rt::Value qty = lines.GetItemDecimal(row, u"d_qty"_s);
    const rt::Value cost = lines.GetItemDecimal(row, u"d_issued_cost"_s);
    if (qty.isNull() || cost.isNull())
        return {};
    return (qty.toDecimal() * cost.toDecimal()).round(4);
}

} // namespace issuance
