#include "transaction/receiving/receiving_support.h"

#include "core/events.h"
#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "ui/window_open.h"
#include "utility/misc/app_globals.h"
#include "utility/outside/str_pass.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace receiving {

Supplier findSupplier(const QString &code)
{
    Supplier supplier;
    QVariantList row;
    supplier.sqlCode = sqlca.selectInto(u"SELECT s_supplier_name, s_address_1, s_address_2 "
                                        u"FROM supplier WHERE s_supplier_code = ?"_s,
                                        {code}, row);
    if (supplier.sqlCode == 0) {
        supplier.name = row.value(0).toString();
        supplier.address1 = row.value(1).toString();
        supplier.address2 = row.value(2).toString();
    }
    return supplier;
}

Item findItem(const QString &code)
{
    Item item;
    QVariantList row;
    item.sqlCode = sqlca.selectInto(u"SELECT s_item_code, s_item_name, s_unit "
                                    u"FROM item_master WHERE s_item_code = ?"_s,
                                    {code}, row);
    if (item.sqlCode == 0) {
        item.code = row.value(0).toString();
        item.name = row.value(1).toString();
        item.unit = row.value(2).toString();
    }
    return item;
}

QString trimmedText(const uo_dw &control, int row, const QString &column)
{
    const rt::Value value = control.GetItemString(row, column);
    return value.isNull() ? QString() : value.toString().trimmed();
}

void triggerIfPresent(rt::Window *window, const char *event)
{
    if (window && rt::hasEvent(window, event, 0))
        rt::triggerEvent(window, event);
}

void tellTutorialSheets(rt::Window *frame, const QString &title, const QString &event)
{
    if (frame && rt::hasEvent(frame, "ue_triggerevent_to_window", 2))
        rt::triggerEvent(frame, "ue_triggerevent_to_window", title, event);
}

} // namespace receiving
