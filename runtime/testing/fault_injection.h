#pragma once
// Test support: makes the k-th statement a transaction runs from now on fail, as a database
// error would (SQLCode -1, the transaction stays open for the caller to roll back). With k = 0
// nothing fails and the statements are only counted (and kept with their host values), which
// tells a test how many statements a save runs. Removed when the object goes.
//
//     rt::testing::FaultInjection fault(sqlca, k);
//     ... run the save ...
//     if (fault.fired()) { ... nothing written ... }
#include "db/transaction.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace rt::testing {

class FaultInjection
{
public:
    FaultInjection(Transaction &transaction, int failAt);
    ~FaultInjection();
    FaultInjection(const FaultInjection &) = delete;
    FaultInjection &operator=(const FaultInjection &) = delete;

    int statementsSeen() const { return m_seen; }
    bool fired() const { return m_fired; }
    QString failedStatement() const { return m_failedSql; }
    // Every statement seen, as run: its text ('?' for each host variable) and host values.
    struct Statement
    {
        QString sql;
        QVariantList values;
    };
    const std::vector<Statement> &statements() const { return m_statements; }

private:
    Transaction &m_transaction;
    int m_failAt;
    int m_seen = 0;
    bool m_fired = false;
    QString m_failedSql;
    std::vector<Statement> m_statements;
};

} // namespace rt::testing
