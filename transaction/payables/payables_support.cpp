/*
 * Looks up a name by its code through the shared sqlca transaction, and reads from the header
 * control whether the document may change and what its status is.
 */
#include "transaction/payables/payables_support.h"

#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "window/header_detail/entry_support.h"

using namespace Qt::StringLiterals;

namespace payables {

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
    // Any answer but exactly "no" counts as locked.
    return header.Describe(u"s_remarks.edit.displayonly"_s) == u"no";
}

QString status(const uo_dw &header)
{
    return window::itemText(header, header.GetRow(), u"c_status"_s);
}

} // namespace payables
