/*
 * Gives the posting controls a hidden base whose move ends in result(), the one place here that
 * sets the text uf_error_text returns.
 */
#include "posting/uo_posting_dw.h"

#include "db/transaction.h"
#include "dw/data_store.h"

#include <QDebug>

namespace posting {

uo_posting_dw::uo_posting_dw(const QString &name, const QString &dataObject, QWidget *parent) : uo_dw(name, parent)
{
    if (!setDataObject(dataObject))
        qWarning().noquote() << name << lastError();
    setVisible(false);
}

long uo_posting_dw::dberror(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, long buffer, long row)
{
    // A failed read returns here without reaching uo_dw::dberror, which reports failures of the
    // form's save.
    if (row == 0)
        return 1;
    return uo_dw::dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
}

long uo_posting_dw::move(Figure figure, const std::vector<rt::Value> &key, const rt::Value &change)
{
    rt::Transaction *transaction = store().transaction();
    if (!transaction)
        return result(-1, QStringLiteral("no transaction"));
    QString error;
    return moveFigure(*transaction, figure, key, change, &error) ? result(1) : result(-1, error);
}

long uo_posting_dw::result(long code, const QString &error)
{
    // A code of 0 or more clears the text, so an old failure does not outlast the next successful
    // call.
    i_s_error = code < 0 ? error : QString();
    return code;
}

} // namespace posting
