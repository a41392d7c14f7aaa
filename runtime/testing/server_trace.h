#pragma once
// Test support: the queries a transaction's server connection sends, read from the client
// library's own trace of what goes over the wire. Each query is one round trip. Nothing is
// traced on SQLite. The transaction must outlive the trace and keep its connection meanwhile.
//
//     rt::testing::ServerTrace trace(sqlca);
//     ... run the statements ...
//     EXPECT_EQ(trace.queries().size(), 1);
//
// Header-only so that the runtime layers' own tests can use it.
#include "db/server_batch.h"
#include "db/transaction.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>

namespace rt::testing {

class ServerTrace
{
public:
    explicit ServerTrace(Transaction &transaction) : m_connection(sql::serverConnection(transaction.m_db))
    {
        if (!m_connection)
            return;
        m_file = open_memstream(&m_buffer, &m_size);
        if (!m_file) {
            m_connection = nullptr;
            return;
        }
        PQtrace(m_connection, m_file);
        PQsetTraceFlags(m_connection, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~ServerTrace()
    {
        if (m_connection)
            PQuntrace(m_connection);
        if (m_file)
            std::fclose(m_file);
        std::free(m_buffer);
    }
    ServerTrace(const ServerTrace &) = delete;
    ServerTrace &operator=(const ServerTrace &) = delete;

    bool tracing() const { return m_connection != nullptr; }

    // The text of each query sent so far, in order. The trace writes each message on a line
    // of its own, "F <length> Query "<text>"" for a query to the server (B for the server's
    // answers); a line break inside the text goes out as it is.
    QStringList queries()
    {
        QStringList sent;
        if (!m_file)
            return sent;
        std::fflush(m_file);
        static const QRegularExpression message(QStringLiteral("^[FB]\t\\d+\t"));
        bool inQuery = false;
        for (const QString &line : QString::fromUtf8(m_buffer, qsizetype(m_size)).split(u'\n')) {
            if (message.match(line).hasMatch()) {
                const QStringList fields = line.split(u'\t');
                inQuery = fields.size() >= 4 && fields.at(0) == QLatin1String("F")
                          && fields.at(2) == QLatin1String("Query");
                if (inQuery)
                    sent << fields.mid(3).join(u'\t').trimmed();
            } else if (inQuery) {
                sent.last() += u'\n' + line;
            }
        }
        return sent;
    }

private:
    pg_conn *m_connection = nullptr;
    FILE *m_file = nullptr;
    char *m_buffer = nullptr;
    size_t m_size = 0;
};

} // namespace rt::testing
