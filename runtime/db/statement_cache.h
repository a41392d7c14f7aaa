#pragma once
// Prepared statements of one connection, kept by SQL text so that embedded SQL run in a loop
// is parsed and prepared once. Least recently used entries are dropped beyond the capacity.
#include "db/sql_text.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <list>
#include <vector>

namespace rt {

class StatementCache
{
public:
    struct Entry
    {
        sql::ParsedSql parsed;
        QString keyword;
        QSqlQuery query;
        QString serverName; // its prepared statement on the server (blank when it runs as text)
        QString serverText; // as the server is sent it, host variables numbered
        // Whether a query's rows of it are read by the client library itself (see
        // sql::runWithValues), told by its columns' types once they are known.
        enum class ServerRead : quint8 { Unknown, Driver, Direct } serverRead = ServerRead::Unknown;
    };

    explicit StatementCache(qsizetype capacity = 256) : m_capacity(capacity) {}

    Entry *find(const QString &sqlText); // marks the entry most recently used
    // The entries dropped to make room go to `dropped` when given.
    Entry *insert(const QString &sqlText, Entry entry, std::vector<Entry> *dropped = nullptr);
    void clear();
    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype capacity() const { return m_capacity; }

private:
    using Item = std::pair<QString, Entry>;
    qsizetype m_capacity;
    std::list<Item> m_entries; // most recently used first
    QHash<QString, std::list<Item>::iterator> m_index;
};

} // namespace rt
