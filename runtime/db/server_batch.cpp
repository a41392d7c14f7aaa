#include "db/server_batch.h"

#include "db/server_client.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace rt::sql {
namespace {

// As the server's driver reports a failed statement: the server's message and its SQLSTATE,
// which tell a refused statement from a lost connection.
QSqlError errorOf(const ServerClient &pq, PGconn *connection, const PGresult *result)
{
    const char *message = result ? pq.resultErrorMessage(result) : nullptr;
    QString text = QString::fromUtf8(message && *message ? message : pq.errorMessage(connection));
    const char *state = result ? pq.resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(u"QPSQL: Unable to run the statements"_s, text.trimmed(), QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

} // namespace

pg_conn *serverConnection(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return nullptr;
    const QVariant handle = driver->handle();
    // Named by the driver's typedef or by the struct behind it, as the Qt version has it.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

ServerBatchResult runTogether(const QSqlDatabase &db, const QStringList &statements)
{
    ServerBatchResult result;
    PGconn *connection = serverConnection(db);
    if (!connection) {
        result.error = QSqlError(u"QPSQL: no connection to the server"_s, {}, QSqlError::ConnectionError);
        return result;
    }
    QString why;
    const ServerClient *pq = serverClient(&why);
    if (!pq) {
        result.error = QSqlError(u"QPSQL: Unable to run the statements"_s, why, QSqlError::ConnectionError);
        return result;
    }
    if (!pq->sendQuery(connection, statements.join(u"; "_s).toUtf8().constData())) {
        result.error = errorOf(*pq, connection, nullptr);
        return result;
    }
    // Every result is read, up to the end of the text, so that the connection is left idle.
    while (PGresult *one = pq->getResult(connection)) {
        if (!result.error) {
            const ExecStatusType status = pq->resultStatus(one);
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
                result.rows.push_back(QByteArray(pq->cmdTuples(one)).toLongLong());
            else
                result.error = errorOf(*pq, connection, one);
        }
        pq->clear(one);
    }
    // A text the server never answered in full (the connection went) fails as the driver would.
    if (!result.error && qsizetype(result.rows.size()) < statements.size())
        result.error = errorOf(*pq, connection, nullptr);
    return result;
}

} // namespace rt::sql
