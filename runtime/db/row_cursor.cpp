#include "db/row_cursor.h"

#include "db/sqlite_statement.h"

#include <QSqlRecord>
#include <sqlite3.h>

namespace rt {

RowCursor::RowCursor(QSqlQuery &query) : m_query(query)
{
    m_columns = query.record().count();
    if (query.isActive())
        m_statement = sqlite::statementOf(query);
}

bool RowCursor::next()
{
    if (m_done)
        return false;
    if (!m_statement)
        return m_query.next();
    if (!m_started) {
        // Executing the query already stepped to the first row (and reset a statement that had
        // none), so that row is read where it stands.
        m_started = true;
        m_done = sqlite3_data_count(m_statement) == 0;
        return !m_done;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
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
    return m_statement ? sqlite3_column_int64(m_statement, column) : m_query.value(column).toLongLong();
}

double RowCursor::real(int column) const
{
    return m_statement ? sqlite3_column_double(m_statement, column) : m_query.value(column).toDouble();
}

QByteArrayView RowCursor::utf8(int column) const
{
    if (!m_statement)
        return {};
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

QString RowCursor::text(int column) const
{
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
    case Kind::Text: return QVariant(text(column));
    case Kind::Blob: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_statement, column)));
    }
    case Kind::Null: break;
    }
    return QVariant();
}

} // namespace rt
