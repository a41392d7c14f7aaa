/*
 * Sends a statement with its values through libpq and hands the result back as an ordinary
 * QSqlQuery. runWithValues() turns each value into text with serverParameter(), makes the call and
 * passes the raw result to rowsOf(), which gives either an error in the driver's form or a query
 * over PreparedRows. preparedColumnTypes() and readsDirectly() belong before that call: they tell
 * whether the columns are ones PreparedRows can convert. Values stay in the server's text form
 * until data() is asked for one.
 */
#include "db/server_rows.h"

#include "db/server_batch.h"
#include "db/server_client.h"
#include "db/server_statement.h"
#include "db/server_types.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace rt::sql {
namespace {

// The type the driver declares for a column of a type read here.
QMetaType declaredType(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid: return QMetaType(QMetaType::Int);
    case Int8Oid: return QMetaType(QMetaType::LongLong);
    case NumericOid: return QMetaType(QMetaType::Double);
    default: return QMetaType(QMetaType::QString);
    }
}

// As the driver reports a failed statement: the connection's message with the SQLSTATE after
// it, and the SQLSTATE as the native code, which tells a refused statement from a lost
// connection.
QSqlError errorOf(const ServerClient &pq, PGconn *connection, const PGresult *result)
{
    // The message belongs to the connection and the SQLSTATE to the result, so this runs before
    // the result is cleared. A division by zero ends in "(22012)"; with no result or no SQLSTATE
    // the native code stays empty.
    QString text = QString::fromUtf8(pq.errorMessage(connection));
    const char *state = result ? pq.resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    if (!code.isEmpty())
        text += u'(' + code + u')';
    return QSqlError(u"QPSQL: Unable to create query"_s, text, QSqlError::StatementError, code);
}

// A result's rows, its values read as the driver reads those of its own results.
class PreparedRows final : public QSqlResult
{
public:
    // Takes ownership of the result, freed in the destructor, but only refers to the client, which
    // must outlive every query built on it.
    PreparedRows(const QSqlDriver *driver, const ServerClient &pq, PGresult *result)
        : QSqlResult(driver), m_pq(pq), m_result(result), m_rows(pq.ntuples(result))
    {
        const int columns = pq.nfields(result);
        for (int c = 0; c < columns; ++c) {
            const Oid type = pq.ftype(result, c);
            m_types.push_back(type);
            m_record.append(QSqlField(QString::fromUtf8(pq.fname(result, c)), declaredType(type)));
        }
        // QSqlQuery::next() does nothing on a result that is inactive or no select, and it calls
        // fetchFirst() only from the position before the first row.
        setSelect(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }
    ~PreparedRows() override { m_pq.clear(m_result); }
    PreparedRows(const PreparedRows &) = delete;
    PreparedRows &operator=(const PreparedRows &) = delete;

    PGresult *result() const { return m_result; }

protected:
    QVariant data(int field) override
    {
        // Both of Qt's positions outside the rows, before the first and after the last, are
        // negative, so at() < 0 catches them.
        if (field < 0 || field >= int(m_types.size()) || at() < 0 || at() >= m_rows)
            return {};
        const Oid type = m_types[size_t(field)];
        // Asked before the value is read: libpq gives a null as an empty string, which atoi would
        // turn into 0.
        if (m_pq.getisnull(m_result, at(), field))
            return QVariant(declaredType(type), nullptr);
        const char *text = m_pq.getvalue(m_result, at(), field);
        switch (type) {
        case Int2Oid:
        case Int4Oid: return std::atoi(text);
        case Int8Oid:
            // The sign picks the type: -9000000000 comes back as a qlonglong, 9000000000 as a
            // qulonglong, although the column is declared LongLong for both.
            if (text[0] == '-')
                return QByteArray::fromRawData(text, qstrlen(text)).toLongLong();
            return QByteArray::fromRawData(text, qstrlen(text)).toULongLong();
        case NumericOid: return numeric(text);
        default: return QString::fromUtf8(text);
        }
    }
    bool isNull(int field) override
    {
        return field < 0 || field >= int(m_types.size()) || at() < 0 || at() >= m_rows
               || m_pq.getisnull(m_result, at(), field);
    }
    bool reset(const QString &) override { return false; }
    bool fetch(int row) override
    {
        // An empty result ends here too: fetchLast() then asks for row -1, and the position stays
        // as it was.
        if (row < 0 || row >= m_rows)
            return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_rows - 1); }
    int size() override { return m_rows; }
    int numRowsAffected() override { return QByteArray(m_pq.cmdTuples(m_result)).toInt(); }
    QSqlRecord record() const override { return m_record; }

private:
    // A numeric as the driver gives it under the query's precision policy.
    QVariant numeric(const char *text) const
    {
        // With "2.5", HighPrecision gives the text "2.5", the two integer policies give 2 (the
        // fraction is cut, not rounded), and otherwise the double 2.5 is returned.
        const QSql::NumericalPrecisionPolicy policy = numericalPrecisionPolicy();
        if (policy == QSql::HighPrecision)
            return QString::fromLatin1(text);
        bool ok = false;
        double value = QByteArray::fromRawData(text, qstrlen(text)).toDouble(&ok);
        if (!ok) {
            if (qstricmp(text, "NaN") == 0)
                value = qQNaN();
            else if (qstricmp(text, "Infinity") == 0)
                value = qInf();
            else if (qstricmp(text, "-Infinity") == 0)
                value = -qInf();
            else
                return {};
        }
        if (policy == QSql::LowPrecisionInt64)
            return qlonglong(value);
        if (policy == QSql::LowPrecisionInt32)
            return int(value);
        return value;
    }

    const ServerClient &m_pq;
    PGresult *m_result;
    int m_rows;
    std::vector<Oid> m_types;
    QSqlRecord m_record;
};

} // namespace

std::optional<std::vector<unsigned>> preparedColumnTypes(const QSqlDatabase &db, const QString &name)
{
    PGconn *connection = serverConnection(db);
    const ServerClient *pq = serverClient();
    if (!connection || !pq)
        return std::nullopt;
    PGresult *described = pq->describePrepared(connection, name.toUtf8().constData());
    std::optional<std::vector<unsigned>> types;
    // A statement that returns no columns gives an empty list, which differs from nullopt, the
    // sign that the description failed.
    if (described && pq->resultStatus(described) == PGRES_COMMAND_OK) {
        types.emplace();
        for (int c = 0; c < pq->nfields(described); ++c)
            types->push_back(pq->ftype(described, c));
    }
    pq->clear(described);
    return types;
}

bool readsDirectly(const std::vector<unsigned> &types)
{
    for (const unsigned type : types) {
        // data() has no conversion for these two forms and would give their values as plain text,
        // so one such column sends the whole read to the driver.
        if (const DriverForm form = driverForm(type); form == DriverForm::Temporal || form == DriverForm::Variant)
            return false;
    }
    return true;
}

std::optional<QByteArray> serverParameter(const QVariant &value)
{
    const QVariant stored = serverStoredForm(value);
    if (isServerNull(stored))
        return std::nullopt;
    switch (stored.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString *>(stored.constData())->toUtf8();
    // Text parameters end at the first zero byte, so bytes go as hex: 00 7f is sent as \x007f.
    case QMetaType::QByteArray: return "\\x" + static_cast<const QByteArray *>(stored.constData())->toHex();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = stored.toDouble();
        if (std::isnan(d))
            return QByteArray("NaN");
        if (std::isinf(d))
            return QByteArray(d > 0 ? "Infinity" : "-Infinity");
        return stored.toString().toUtf8();
    }
    default: return stored.toString().toUtf8();
    }
}

ServerRows runWithValues(const QSqlDatabase &db, const QString &text, const QVariantList &values)
{
    ServerRows out;
    PGconn *connection = serverConnection(db);
    if (!connection) {
        out.error = QSqlError(u"QPSQL: no connection to the server"_s, {}, QSqlError::ConnectionError);
        return out;
    }
    QString why;
    const ServerClient *pq = serverClient(&why);
    if (!pq) {
        out.error = QSqlError(u"QPSQL: Unable to create query"_s, why, QSqlError::ConnectionError);
        return out;
    }
    // `parameters` only points into the byte arrays `texts` owns, so `texts` must live until the
    // call returns. A null pointer means NULL, while an empty string keeps a valid pointer and
    // arrives as empty text.
    std::vector<std::optional<QByteArray>> texts;
    texts.reserve(size_t(values.size()));
    std::vector<const char *> parameters;
    parameters.reserve(size_t(values.size()));
    for (const QVariant &value : values) {
        texts.push_back(serverParameter(value));
        parameters.push_back(texts.back() ? texts.back()->constData() : nullptr);
    }
    // The null type list leaves the server to infer each parameter's type from the statement; the
    // final 0 asks for results as text, the form data() parses.
    return rowsOf(db, pq->execParams(connection, text.toUtf8().constData(), int(parameters.size()), nullptr,
                                     parameters.data(), nullptr, nullptr, 0));
}

ServerRows rowsOf(const QSqlDatabase &db, pg_result *result)
{
    ServerRows out;
    PGconn *connection = serverConnection(db);
    QString why;
    const ServerClient *pq = serverClient(&why);
    if (!connection || !pq) {
        out.error = QSqlError(u"QPSQL: Unable to create query"_s, why, QSqlError::ConnectionError);
        return out;
    }
    // libpq gives a null result when it could not make one, for instance out of memory; it counts
    // as a failure, explained by the connection's message alone.
    const ExecStatusType status = result ? pq->resultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        out.error = errorOf(*pq, connection, result);
        pq->clear(result);
        return out;
    }
    // The query owns the PreparedRows from here, so the server's result is freed with the last
    // copy of that query.
    out.rows.emplace(new PreparedRows(db.driver(), *pq, result));
    return out;
}

pg_result *resultOf(const QSqlQuery &query)
{
    // The pointer is only lent: the query still owns the result, so it must not be cleared by the
    // caller or used after the query is gone.
    const auto *rows = dynamic_cast<const PreparedRows *>(query.result());
    return rows ? rows->result() : nullptr;
}

} // namespace rt::sql
