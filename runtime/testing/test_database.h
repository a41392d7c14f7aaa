#pragma once
// Test fixture: a database of its own for one test. A temporary folder becomes the program
// folder, ludmox.mdb is created in it (or its schema on the test server, see test_server.h)
// with every schema the test binary carries (":/schema"), and a transaction is connected to it
// with AutoCommit off, as sqlca is. Further connections to the same database play a second
// program. The program folder is put back at the end.
//
//     rt::testing::TestDatabase db;
//     ASSERT_TRUE(db.ok()) << qPrintable(db.error());
//     rt::Transaction &sqlca = db.transaction();
#include "db/transaction.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace rt::testing {

class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Empty when the database is ready; otherwise why it is not.
    QString error() const { return m_error; }
    bool ok() const { return m_error.isEmpty(); }

    QString folder() const;
    QString path() const;
    Transaction &transaction() { return *m_transaction; }

    // Another connection to the same file, AutoCommit off; null (and error() set) when it
    // cannot connect. A short busy timeout lets a test see a blocked writer give up quickly.
    std::unique_ptr<Transaction> connectAnother(int busyTimeoutMs = 5000);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Transaction> m_transaction;
    QString m_error;
};

// Every row of `sql` read on `t`, each as its columns joined with '|' and a null column
// shown as `null`, a decimal as SQLite shows it (the server's NUMERIC without the trailing
// zeros of its scale); nullopt when the query fails (t's SQLErrText says why).
std::optional<QStringList> queryRows(Transaction &t, const QString &sql, const QString &null = QStringLiteral("null"));

} // namespace rt::testing
