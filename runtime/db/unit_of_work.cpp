/*
 * Ties the pending work on a Transaction to scoped units. A unit joins the back of the
 * transaction's m_units when constructed, so the last entry is the innermost one. Both commit()
 * and rollback() finish in end(), which removes the unit from that list; after that begin() fails,
 * rollback() does nothing and commit() repeats the stored outcome.
 */
#include "db/unit_of_work.h"

#include "db/transaction.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace rt {

UnitOfWork::UnitOfWork(Transaction &transaction, Encloses encloses)
    : m_transaction(transaction), m_encloses(encloses), m_lockRefusalsAtStart(transaction.lockRefusals())
{
    m_transaction.m_units.push_back(this);
}

UnitOfWork::~UnitOfWork()
{
    rollback();
    std::erase(m_transaction.m_units, this);
}

void UnitOfWork::end(bool committed)
{
    std::vector<UnitOfWork *> ending;
    // With a posting (Save) and its save (Nothing) open, the save's end removes both, posting
    // first; an outer unit that encloses Nothing stays open.
    std::erase_if(m_transaction.m_units, [&](UnitOfWork *unit) {
        const bool ends = unit == this || unit->m_encloses == Encloses::Save;
        if (ends)
            ending.push_back(unit);
        return ends;
    });
    // Flags are set on all ending units before the first onEnded() runs, so a callback finds the
    // outcome settled on each.
    for (UnitOfWork *unit : ending) {
        unit->m_ended = true;
        unit->m_committed = committed;
    }
    for (UnitOfWork *unit : ending)
        unit->onEnded(committed);
}

bool UnitOfWork::begin()
{
    return !m_ended && m_transaction.beginWork() == 0;
}

bool UnitOfWork::commit()
{
    if (m_ended)
        return m_committed;
    long code = Transaction::BusyCode;
    QString text = m_transaction.lastBusyText(); // a step of this unit waited in vain
    // A count of 2 at the start and 3 now means a refusal during this unit: COMMIT is not tried
    // and code stays BusyCode.
    if (m_transaction.lockRefusals() == m_lockRefusalsAtStart) {
        if (m_transaction.commitWork() == 0) {
            end(true);
            return true;
        }
        // A failure with database code 0 is passed on as -1.
        code = m_transaction.databaseCode() == 0 ? -1 : m_transaction.databaseCode();
        text = m_transaction.SQLErrText();
    }
    onCommitRefused(code, text);
    rollback();
    // The rollback's result would hide why nothing was committed (counted once already, when busy).
    m_transaction.m_sqlCode = -1;
    m_transaction.m_databaseCode = code;
    m_transaction.m_sqlErrText = text;
    return false;
}

void UnitOfWork::rollback()
{
    if (m_ended)
        return;
    // The result of the step that failed stays to be read (by the message that tells why the
    // work stopped), unless the rollback itself fails.
    if (m_transaction.inTransaction() || m_transaction.isAborted()) {
        const long sqlCode = m_transaction.m_sqlCode;
        const long databaseCode = m_transaction.m_databaseCode;
        const QString text = m_transaction.m_sqlErrText;
        // Only a failed step's result (-1) is put back; otherwise the rollback's own result stays.
        if (m_transaction.rollbackWork() == 0 && sqlCode == -1) {
            m_transaction.m_sqlCode = sqlCode;
            m_transaction.m_databaseCode = databaseCode;
            m_transaction.m_sqlErrText = text;
        }
    }
    end(false);
}

bool UnitOfWork::lockOpenWork(Transaction &transaction)
{
    if (!transaction.m_units.empty())
        return transaction.m_units.back()->begin();
    return transaction.beginWork() == 0;
}

void UnitOfWork::giveBack(Transaction &transaction)
{
    // This marks the unit ended, so its later commit() returns false.
    if (!transaction.m_units.empty())
        transaction.m_units.back()->rollback();
    else if (transaction.inTransaction() || transaction.isAborted())
        transaction.rollbackWork();
}

} // namespace rt
