#include "gridex/control/unit_of_work.h"

#include "db/transaction.h"
#include "gridex/control/control_messages.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace gridex {

namespace {
std::vector<UnitOfWork *> g_openUnits; // in the order they were opened
}

UnitOfWork::UnitOfWork(rt::Transaction &transaction, Encloses encloses, const QString &storedOnFailure)
    : m_transaction(transaction),
      m_encloses(encloses),
      m_storedOnFailure(storedOnFailure),
      m_lockRefusalsAtStart(transaction.lockRefusals())
{
    g_openUnits.push_back(this);
}

QString UnitOfWork::postingNotSaved()
{
    return u"The document is saved and still open: it is not posted."_s;
}

bool UnitOfWork::holdsMessages()
{
    return !g_openUnits.empty();
}

void UnitOfWork::end(bool committed)
{
    QString stored;
    std::erase_if(g_openUnits, [&](UnitOfWork *unit) {
        const bool ends = unit == this
                          || (unit->m_encloses == Encloses::Save && &unit->m_transaction == &m_transaction);
        if (ends) {
            unit->m_ended = true;
            unit->m_committed = committed;
            if (stored.isEmpty())
                stored = unit->m_storedOnFailure;
        }
        return ends;
    });
    if (!committed)
        tellWhatIsStored(stored);
    if (g_openUnits.empty())
        showHeldMessages();
}

bool UnitOfWork::begin()
{
    return !m_ended && m_transaction.begin() == 0;
}

bool UnitOfWork::commit()
{
    if (m_ended)
        return m_committed;
    if (m_transaction.lockRefusals() != m_lockRefusalsAtStart) {
        // Held for the end of the unit, so that it tells what stays stored.
        showDatabaseError(rt::Transaction::BusyCode, u"another program kept the database busy during this save"_s, {});
        rollback();
        return false;
    }
    if (m_transaction.commit() == 0) {
        end(true);
        return true;
    }
    showDatabaseError(m_transaction.SQLDBCode() == 0 ? -1 : m_transaction.SQLDBCode(), m_transaction.SQLErrText(), {});
    rollback();
    return false;
}

void UnitOfWork::rollback()
{
    if (m_ended)
        return;
    m_transaction.rollback();
    end(false);
}

} // namespace gridex
