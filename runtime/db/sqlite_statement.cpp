/*
 * Reaches through Qt's SQL driver to the raw SQLite handles and calls SQLite's C interface on
 * them. A caller takes the statement out of a prepared query and passes it with its values to the
 * write function, which checks them all, then resets, binds and steps. Handles are only borrowed:
 * nothing here finalizes a statement or closes a connection, so the query or connection must
 * outlive their use. The connection functions at the end answer false when the driver gives no
 * SQLite handle.
 */
#include "db/sqlite_statement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlResult>
#include <sqlite3.h>

namespace rt::sqlite {

sqlite3_stmt *statementOf(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result || !query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QVariant handle = result->handle();
    // The cast below reads the variant's storage as this exact pointer type, so the type name must
    // match first.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

namespace {

// Values bind as the driver binds them: null, whole numbers, doubles, text and bytes.
bool bindable(const QVariant &v)
{
    // Tested before the type, so a null of a type not listed below, such as a date, still binds.
    if (v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray: return true;
    default: return false;
    }
}

// Expects a value that bindable() accepted: the default branch reads the storage as a QString
// without checking.
int bind(sqlite3_stmt *statement, int position, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(statement, position);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong: return sqlite3_bind_int64(statement, position, v.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(statement, position, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString &text = *static_cast<const QString *>(v.constData());
        // The length is in bytes, not characters: "abc" gives 3 * 2 = 6. SQLITE_TRANSIENT makes
        // SQLite take its own copy.
        return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

QSqlError errorOf(sqlite3_stmt *statement, int code, const QString &driverText)
{
    // The message belongs to the connection's latest call, so it is read before another call
    // replaces it.
    const auto *message = static_cast<const char16_t *>(sqlite3_errmsg16(sqlite3_db_handle(statement)));
    return QSqlError(driverText, QString::fromUtf16(message), QSqlError::StatementError, QString::number(code));
}

} // namespace

std::optional<WriteResult> runWrite(sqlite3_stmt *statement, const QVariantList &values)
{
    if (!statement || sqlite3_bind_parameter_count(statement) != values.size())
        return std::nullopt;
    for (const QVariant &v : values) {
        if (!bindable(v))
            return std::nullopt;
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    WriteResult result;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // SQLite counts positions from 1: values.at(0) binds to position 1.
        if (const int rc = bind(statement, int(i + 1), values.at(i)); rc != SQLITE_OK) {
            result.error = errorOf(statement, rc, QStringLiteral("Unable to bind parameters"));
            sqlite3_reset(statement);
            return result;
        }
    }
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW) // a write with RETURNING: its rows are not read
        rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        result.changes = sqlite3_changes64(sqlite3_db_handle(statement));
        sqlite3_reset(statement);
        return result;
    }
    // Resetting gives the extended code (a unique key apart from other constraints).
    const int code = sqlite3_reset(statement);
    result.error = errorOf(statement, code, QStringLiteral("Unable to fetch row"));
    return result;
}

namespace {

sqlite3 *connectionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

bool setBusyHandler(const QSqlDatabase &db, int (*handler)(void *context, int count), void *context)
{
    sqlite3 *connection = connectionOf(db);
    return connection && sqlite3_busy_handler(connection, handler, context) == SQLITE_OK;
}

bool fileHasMoved(const QSqlDatabase &db)
{
    sqlite3 *connection = connectionOf(db);
    int moved = 0;
    // A failed call also gives false, so false does not prove that the file is in place.
    return connection && sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK
           && moved != 0;
}

} // namespace rt::sqlite
