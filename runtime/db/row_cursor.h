#pragma once
// Reads the rows of an executed query cell by cell. On SQLite it reads the statement itself:
// numbers as numbers and text as the stored UTF-8, with no QVariant or UTF-16 copy made by the
// engine for every cell, which is most of what reading a large result costs. Any other driver
// is read through the QSqlQuery.
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace rt {

class RowCursor
{
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    // The query must be executed and not yet moved from its place before the first row.
    explicit RowCursor(QSqlQuery &query);

    // Moves to the next row; false after the last one or on an error (see error()).
    bool next();
    int columnCount() const { return m_columns; }

    // Cells of the current row, by position in the select list.
    Kind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // UTF-8 bytes of a text cell, valid until the next call on this cursor.
    QByteArrayView utf8(int column) const;
    QString text(int column) const;
    // The cell as the Qt driver would give it.
    QVariant variant(int column) const;

    // The error that ended the rows early; invalid when they ran to their end.
    QSqlError error() const { return m_error; }

private:
    QSqlQuery &m_query;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
    bool m_started = false;
    bool m_done = false;
    QSqlError m_error;
};

} // namespace rt
