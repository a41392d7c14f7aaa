/*
 * Counts statements through the transaction's gate and, at the chosen one, ends the server session
 * from a second connection or renames the SQLite file; the destructor removes the gate and puts
 * the file back.
 */
#include "testing/connection_loss.h"

#include "testing/test_server.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace rt::testing {

ConnectionLoss::ConnectionLoss(Transaction &transaction, int loseAt) : m_transaction(transaction), m_loseAt(loseAt)
{
    if (m_transaction.isServer()) {
        QVariantList row;
        // Asked before the gate is installed, so this query does not count towards m_loseAt.
        if (m_transaction.selectInto(u"SELECT pg_backend_pid()"_s, {}, row) == 0)
            m_backend = row.value(0).toLongLong();
        else
            m_error = m_transaction.SQLErrText();
    }
    m_transaction.m_statementGate = [this](const QString &, const QVariantList &) {
        if (++m_seen == m_loseAt)
            lose();
        // True even at the loss, so the statement goes ahead and meets the lost connection itself.
        return true;
    };
}

ConnectionLoss::~ConnectionLoss()
{
    m_transaction.m_statementGate = nullptr;
    bringBack();
}

void ConnectionLoss::lose()
{
    m_fired = true;
    if (!m_transaction.isServer()) {
        m_movedFrom = m_transaction.Database;
        if (!QFile::rename(m_movedFrom, m_movedFrom + u".away"_s))
            m_error = u"the file could not be moved away"_s;
        return;
    }
    Transaction admin;
    admin.useSettingsOf(m_transaction);
    admin.setAutoCommit(true);
    if (admin.connect() != 0 || !endServerSession(admin, m_backend))
        m_error = u"the session could not be ended: "_s + admin.SQLErrText();
}

void ConnectionLoss::bringBack()
{
    // Empty on a server, before the loss and after an earlier call, so the destructor may call
    // this again.
    if (m_movedFrom.isEmpty())
        return;
    if (!QFile::rename(m_movedFrom + u".away"_s, m_movedFrom))
        m_error = u"the file could not be put back"_s;
    m_movedFrom.clear();
}

} // namespace rt::testing
