#pragma once
// Reads the rows of an executed query cell by cell. On SQLite it reads the statement itself:
// numbers as numbers and text as the stored UTF-8, with no QVariant or UTF-16 copy made by the
// engine for every cell, which is most of what reading a large result costs. On the server it
// reads the result's texts as sent, the same way: whole numbers parsed in place; texts (CITEXT
// too), numerics, and dates and times without a zone as their UTF-8, whose form is the one the
// values read (a date read as a string is the driver's). Any other driver, and any other type,
// is read through the QSqlQuery.
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;
struct pg_result;

namespace rt::sql {
struct ServerClient;
}

namespace rt {

class RowCursor
{
public:
    // Temporal: a date or time (on the server) in the text form values read, which is not the
    // form the driver gives it as a string.
    enum class Kind { Null, Integer, Real, Text, Blob, Temporal };

    // The query must be executed and not yet moved from its place before the first row.
    explicit RowCursor(QSqlQuery &query);

    // Moves to the next row; false after the last one or on an error (see error()).
    bool next();
    int columnCount() const { return m_columns; }

    // Cells of the current row, by position in the select list.
    Kind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // UTF-8 bytes of a text (or temporal) cell, valid until the next call on this cursor.
    QByteArrayView utf8(int column) const;
    QString text(int column) const;
    // The cell as the Qt driver would give it.
    QVariant variant(int column) const;

    // The error that ended the rows early; invalid when they ran to their end.
    QSqlError error() const { return m_error; }

private:
    // How the server's text of a column is read.
    enum class ServerForm : quint8 { Variant, Integer, Text, Temporal };
    void takeServerResult();
    const char *serverText(int column) const;

    QSqlQuery &m_query;
    sqlite3_stmt *m_statement = nullptr;
    pg_result *m_serverResult = nullptr;
    const sql::ServerClient *m_client = nullptr; // with m_serverResult
    int m_serverRow = -1;
    std::vector<ServerForm> m_serverForms; // per column
    int m_columns = 0;
    bool m_started = false;
    bool m_done = false;
    QSqlError m_error;
};

} // namespace rt
