#include "transaction/payables/payables_support.h"

#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/str_pass.h"
#include "ui/window_open.h"
#include "window/header_detail/entry_support.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace payables {

QString browse(rt::Window &parent, const QString &list, const QString &column)
{
    str_pass parm;
    parm.s_param1 = list;
    parm.s_param2 = column;
    // The message object may still hold an earlier window's answer.
    rt::message().clear();
    QPointer<rt::Window> lookup;
    if (rt::OpenWithParm(lookup, QVariant::fromValue(parm), u"w_browse"_s, &parent) == -1)
        return {};
    return rt::message().StringParm;
}

Found lookUpName(const QString &select, const QString &code)
{
    Found found;
    QVariantList row;
    found.sqlCode = sqlca.selectInto(select, {code}, row);
    if (found.sqlCode == 0)
        found.name = row.value(0).toString();
    return found;
}

bool editable(const uo_dw &header)
{
    return header.Describe(u"s_remarks.edit.displayonly"_s) == u"no";
}

QString status(const uo_dw &header)
{
    return window::itemText(header, header.GetRow(), u"c_status"_s);
}

} // namespace payables
