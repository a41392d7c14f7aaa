#include "testing/fault_injection.h"

namespace rt::testing {

FaultInjection::FaultInjection(Transaction &transaction, int failAt) : m_transaction(transaction), m_failAt(failAt)
{
    m_transaction.m_statementGate = [this](const QString &sql) {
        ++m_seen;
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
