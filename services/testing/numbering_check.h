#pragma once
// Test support: whether a code's last number agrees with the documents stored under it, as it
// must after every save, refused or not: the counter in transaction_parameter equals the
// highest number of the code stored in `table.column` (with `mayRunAhead`, for a code whose
// numbers are stored as its documents are started, it is not below it). "" when they agree;
// otherwise both.
#include "db/transaction.h"

#include <QString>
#include <QVariantList>

namespace numbering::testing {

inline QString counterAgainstStored(rt::Transaction &t, const QString &code, const QString &table,
                                    const QString &column, bool mayRunAhead = false)
{
    using namespace Qt::StringLiterals;
    QVariantList counter;
    QVariantList stored;
    const int read = t.selectInto(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = ?"_s, {code},
                                  counter);
    const int highest = t.selectInto(u"SELECT MAX(%1) FROM %2 WHERE substr(%1, 1, ?) = ?"_s.arg(column, table),
                                     {int(code.size()), code}, stored);
    if (read == -1 || highest == -1)
        return u"cannot be read: "_s + t.SQLErrText();
    const QString last = counter.value(0).toString().trimmed();
    const QString top = stored.value(0).toString().trimmed();
    const bool agrees = last == top || (mayRunAhead && last.size() == top.size() && last > top);
    return agrees ? QString() : u"counter %1, highest stored %2"_s.arg(last, top);
}

} // namespace numbering::testing
