/*
 * Walks the rows of an executed query and reads cells by one of three routes settled in the
 * constructor: SQLite's statement, the server's result in memory, or the query's own values.
 * next() moves the place and the cell readers look at the row it left current. A server column
 * without a direct form falls back to the query, which stands on the same row. The cursor holds a
 * reference to the query and pointers into its statement or result, so the query must outlive it
 * and must not be run again meanwhile.
 */
#include "db/row_cursor.h"

#include "db/server_client.h"
#include "db/server_rows.h"
#include "db/server_types.h"
#include "db/sqlite_statement.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

#include <limits>

namespace rt {

namespace {

// A whole number in the server's text form (an optional minus and digits); false for anything else.
bool parseInteger(const char *text, qint64 *out)
{
    const bool negative = *text == '-';
    if (negative)
        ++text;
    // Refuses an empty text and a minus with nothing after it.
    if (*text == 0)
        return false;
    quint64 value = 0;
    int digits = 0;
    for (; *text; ++text, ++digits) {
        // Nineteen digits always fit in 64 unsigned bits, so the loop cannot overflow and the
        // signed range is checked once, after it.
        if (*text < '0' || *text > '9' || digits == 19)
            return false;
        value = value * 10 + quint64(*text - '0');
    }
    // The negative side reaches one further: 9223372036854775808 is taken with a minus and refused
    // without one. Negating as unsigned keeps that smallest number from overflowing.
    if (value > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0))
        return false;
    *out = negative ? qint64(0 - value) : qint64(value);
    return true;
}

} // namespace

RowCursor::RowCursor(QSqlQuery &query) : m_query(query)
{
    m_columns = query.record().count();
    if (!query.isActive())
        return;
    // A server result is looked for only when there is no SQLite statement, so at most one of the
    // two is set and the readers can test either alone.
    m_statement = sqlite::statementOf(query);
    if (!m_statement)
        takeServerResult();
}

// The whole result of a query that is not read forward only is in hand once it ran, with each
// column's type; its rows are read where the query stands.
void RowCursor::takeServerResult()
{
    pg_result *read = sql::resultOf(m_query); // read by the runtime itself, not by the driver
    const QSqlResult *result = m_query.result();
    if (!result || !m_query.driver() || m_query.driver()->dbmsType() != QSqlDriver::PostgreSQL
        || m_query.isForwardOnly())
        return;
    const sql::ServerClient *client = sql::serverClient();
    if (!client)
        return;
    if (!read) {
        const QVariant handle = result->handle();
        // The driver declares the result as the struct behind the client library's PGresult.
        if (!handle.isValid()
            || (qstrcmp(handle.typeName(), "pg_result*") != 0 && qstrcmp(handle.typeName(), "PGresult*") != 0))
            return;
        // The variant holds the pointer itself, so constData() is the address of a pointer and is
        // read through once more. The type name was compared first because this cast checks
        // nothing.
        read = *static_cast<pg_result *const *>(handle.constData());
        if (!read)
            return;
    }
    // Set only after every check has passed: the readers test m_serverResult alone and then use
    // m_client and m_serverForms without asking.
    m_serverResult = read;
    m_client = client;
    m_serverForms.resize(size_t(m_columns));
    for (int c = 0; c < m_columns; ++c) {
        switch (sql::driverForm(client->ftype(m_serverResult, c))) {
        case sql::DriverForm::Integer: m_serverForms[size_t(c)] = ServerForm::Integer; break;
        case sql::DriverForm::Variant: m_serverForms[size_t(c)] = ServerForm::Variant; break;
        case sql::DriverForm::Temporal: m_serverForms[size_t(c)] = ServerForm::Temporal; break;
        case sql::DriverForm::Text: m_serverForms[size_t(c)] = ServerForm::Text; break;
        }
    }
}

const char *RowCursor::serverText(int column) const
{
    return m_client->getvalue(m_serverResult, m_serverRow, column);
}

bool RowCursor::next()
{
    // Another sqlite3_step() on the statement, reset at its end, would run the query again from
    // its first row.
    if (m_done)
        return false;
    if (!m_statement) {
        if (!m_query.next())
            return false;
        // The query's position is also the row number in the server's result, so both ways of
        // reading a cell meet on the same row.
        m_serverRow = m_query.at();
        return true;
    }
    if (!m_started) {
        // Executing the query already stepped to the first row (and reset a statement that had
        // none), so that row is read where it stands.
        m_started = true;
        // No data at hand means the result was empty, and the cursor ends without a step.
        m_done = sqlite3_data_count(m_statement) == 0;
        return !m_done;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // The message is taken before the reset below, while the failed step is still the latest call
    // on the connection.
    if (rc != SQLITE_DONE) {
        m_error = QSqlError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))), QString(),
                            QSqlError::StatementError, QString::number(rc));
    }
    sqlite3_reset(m_statement);
    m_done = true;
    return false;
}

RowCursor::Kind RowCursor::kind(int column) const
{
    // The form belongs to the column but null to the cell, so null is asked first. A Variant
    // column leaves the switch and is judged by the driver's value below.
    if (m_serverResult && column >= 0 && column < m_columns) {
        if (m_client->getisnull(m_serverResult, m_serverRow, column))
            return Kind::Null;
        switch (m_serverForms[size_t(column)]) {
        case ServerForm::Integer: return Kind::Integer;
        case ServerForm::Text: return Kind::Text;
        case ServerForm::Temporal: return Kind::Temporal;
        case ServerForm::Variant: break;
        }
    }
    if (!m_statement) {
        const QVariant v = m_query.value(column);
        if (v.isNull())
            return Kind::Null;
        switch (v.metaType().id()) {
        case QMetaType::LongLong:
        case QMetaType::Int: return Kind::Integer;
        case QMetaType::Double: return Kind::Real;
        case QMetaType::QByteArray: return Kind::Blob;
        default: return Kind::Text;
        }
    }
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Real;
    case SQLITE_TEXT: return Kind::Text;
    case SQLITE_BLOB: return Kind::Blob;
    default: return Kind::Null;
    }
}

qint64 RowCursor::integer(int column) const
{
    qint64 value = 0;
    // Text that parseInteger() refuses, such as a number beyond 64 bits, is left to the query's
    // conversion.
    if (m_serverResult && column >= 0 && column < m_columns && m_serverForms[size_t(column)] == ServerForm::Integer
        && parseInteger(serverText(column), &value))
        return value;
    return m_statement ? sqlite3_column_int64(m_statement, column) : m_query.value(column).toLongLong();
}

double RowCursor::real(int column) const
{
    return m_statement ? sqlite3_column_double(m_statement, column) : m_query.value(column).toDouble();
}

// Gives a null view for a null cell, and also off SQLite for a column that is neither Text nor
// Temporal; kind() tells these apart.
QByteArrayView RowCursor::utf8(int column) const
{
    if (m_serverResult && column >= 0 && column < m_columns
        && (m_serverForms[size_t(column)] == ServerForm::Text
            || m_serverForms[size_t(column)] == ServerForm::Temporal)) {
        if (m_client->getisnull(m_serverResult, m_serverRow, column))
            return {};
        return QByteArrayView(m_client->getvalue(m_serverResult, m_serverRow, column),
                              m_client->getlength(m_serverResult, m_serverRow, column));
    }
    if (!m_statement)
        return {};
    // The text call has to come first: it may convert the cell, and the byte count must be that of
    // the converted text.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

QString RowCursor::text(int column) const
{
    // A null cell gives a null view here and goes on to the query, so null and empty text are not
    // mixed up.
    if (m_serverResult && column >= 0 && column < m_columns && m_serverForms[size_t(column)] == ServerForm::Text) {
        if (const QByteArrayView bytes = utf8(column); !bytes.isNull())
            return QString::fromUtf8(bytes);
    }
    if (!m_statement)
        return m_query.value(column).toString();
    const QByteArrayView bytes = utf8(column);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

QVariant RowCursor::variant(int column) const
{
    if (!m_statement)
        return m_query.value(column);
    switch (kind(column)) {
    case Kind::Integer: return QVariant(qlonglong(integer(column)));
    case Kind::Real: return QVariant(real(column));
    case Kind::Text:
    // kind() gives Temporal for server columns only, which returned above; the case is here so
    // that the switch names each kind.
    case Kind::Temporal: return QVariant(text(column));
    case Kind::Blob: {
        // SQLite owns these bytes only until the statement moves on, so the QByteArray takes a
        // copy.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_statement, column)));
    }
    case Kind::Null: break;
    }
    return QVariant();
}

} // namespace rt
