#include "gridex/control/unit_of_work.h"

#include "db/transaction.h"
#include "gridex/control/control_messages.h"

using namespace Qt::StringLiterals;

namespace gridex {

namespace {
int g_openUnits = 0;
}

UnitOfWork::UnitOfWork(rt::Transaction &transaction) : m_transaction(transaction) { ++g_openUnits; }

bool UnitOfWork::holdsMessages() { return g_openUnits > 0; }

void UnitOfWork::end()
{
    m_ended = true;
    if (--g_openUnits == 0)
        showHeldMessages();
}

bool UnitOfWork::commit()
{
    if (m_ended)
        return false;
    if (m_transaction.commit() == 0) {
        end();
        return true;
    }
    // Read before the ROLLBACK replaces them.
    const long code = m_transaction.SQLDBCode();
    const QString text = m_transaction.SQLErrText();
    rollback();
    showDatabaseError(code == 0 ? -1 : code, text, u"COMMIT"_s);
    return false;
}

void UnitOfWork::rollback()
{
    if (m_ended)
        return;
    m_transaction.rollback();
    end();
}

} // namespace gridex
