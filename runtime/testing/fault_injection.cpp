/*
 * Hooks the transaction's statement gate, which counts and keeps each statement before letting it
 * pass or refusing it.
 */
#include "testing/fault_injection.h"

namespace rt::testing {

FaultInjection::FaultInjection(Transaction &transaction, int failAt) : m_transaction(transaction), m_failAt(failAt)
{
    m_transaction.m_statementGate = [this](const QString &sql, const QVariantList &values) {
        ++m_seen;
        m_statements.push_back({sql, values});
        // With failAt 3 the third is refused and the fourth passes again.
        if (m_seen != m_failAt)
            return true;
        m_fired = true;
        m_failedSql = sql;
        return false;
    };
}

FaultInjection::~FaultInjection()
{
    m_transaction.m_statementGate = nullptr;
}

} // namespace rt::testing
