#include "transaction/purchase_orders/supplier_po_support.h"

#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "ui/window_open.h"
#include "utility/misc/app_globals.h"
#include "utility/misc/str_pass.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace purchase_orders {

Supplier findSupplier(const QString &code)
{
    Supplier supplier;
    QVariantList row;
    supplier.sqlCode = sqlca.selectInto(u"SELECT s_supplier_name, s_address_1, s_address_2, s_tel_no "
                                        u"FROM supplier WHERE s_supplier_code = ?"_s,
                                        {code}, row);
    if (supplier.sqlCode == 0) {
        supplier.name = row.value(0).toString();
        supplier.address1 = row.value(1).toString();
        supplier.address2 = row.value(2).toString();
        supplier.telNo = row.value(3).toString();
    }
    return supplier;
}

Item findItem(const QString &code)
{
    Item item;
    QVariantList row;
    item.sqlCode = sqlca.selectInto(u"SELECT s_item_name, s_unit FROM item_master WHERE s_item_code = ?"_s,
                                    {code}, row);
    if (item.sqlCode == 0) {
        item.name = row.value(0).toString();
        item.unit = row.value(1).toString();
    }
    return item;
}

QString trimmedText(const uo_dw &control, int row, const QString &column)
{
    const rt::Value value = control.GetItemString(row, column);
    return value.isNull() ? QString() : value.toString().trimmed();
}

rt::Value decimalOf(const uo_dw &control, int row, const QString &column)
{
    return control.GetItemDecimal(row, column);
}

} // namespace purchase_orders
