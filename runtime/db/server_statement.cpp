/*
 * Builds the text that runs a prepared statement on the server. serverNumbered turns each '?'
 * outside literals and comments into $1, $2 and so on, and serverExecute writes one literal per
 * value in list order, so the nth value meets $n. Each value goes through serverLiteral, which
 * converts it with serverStoredForm, tests it for null and lets the driver write it.
 */
#include "db/server_statement.h"

#include "db/sql_text.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QTime>

using namespace Qt::StringLiterals;

namespace rt::sql {

QVariant serverStoredForm(const QVariant &value)
{
    // A null leaves before any conversion; otherwise a null flag would come out as 0.
    if (value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return value.toTime().toString(u"hh:mm:ss.zzz"_s);
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODateWithMs);
    default: return value;
    }
}

bool isServerNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    // In Qt 6 a QVariant holding a null QString is not null itself, so the text or byte array
    // inside is asked too.
    switch (value.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    default: return false;
    }
}

QString serverNumbered(const QString &sql)
{
    // The count lives outside the lambda because rewriteCode calls it once per stretch of code: in
    // a = ? AND b = 'x' AND c = ? the second stretch has to go on at $2.
    int number = 0;
    return rewriteCode(sql, [&number](const QString &code) {
        QString out;
        out.reserve(code.size());
        for (const QChar c : code) {
            if (c == u'?')
                out += u'$' + QString::number(++number);
            else
                out += c;
        }
        return out;
    });
}

QString serverExecute(const QSqlDriver &driver, const QString &name, const QVariantList &values)
{
    QString text = u"EXECUTE "_s + name;
    // PostgreSQL's grammar takes no empty parentheses after the name.
    if (values.isEmpty())
        return text;
    text += u" ("_s;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += u", "_s;
        text += serverLiteral(driver, values.at(i));
    }
    text += u')';
    return text;
}

QString serverLiteral(const QSqlDriver &driver, const QVariant &value)
{
    const QVariant stored = serverStoredForm(value);
    QSqlField field;
    field.setMetaType(stored.metaType());
    if (isServerNull(stored))
        field.clear();
    else
        field.setValue(stored);
    return driver.formatValue(field);
}

} // namespace rt::sql
