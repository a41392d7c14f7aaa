#include "gridex/control/unit_of_work.h"

#include "db/transaction.h"
#include "gridex/control/control_messages.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace gridex {

namespace {
std::vector<UnitOfWork *> g_openUnits; // in the order they were opened
}

UnitOfWork::UnitOfWork(rt::Transaction &transaction, Encloses encloses)
    : m_transaction(transaction), m_encloses(encloses)
{
    g_openUnits.push_back(this);
}

bool UnitOfWork::holdsMessages()
{
    return !g_openUnits.empty();
}

void UnitOfWork::end(bool committed)
{
    std::erase_if(g_openUnits, [&](UnitOfWork *unit) {
        const bool ends = unit == this
                          || (unit->m_encloses == Encloses::Save && &unit->m_transaction == &m_transaction);
        if (ends) {
            unit->m_ended = true;
            unit->m_committed = committed;
        }
        return ends;
    });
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
    if (m_transaction.commit() == 0) {
        end(true);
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
    end(false);
}

} // namespace gridex
