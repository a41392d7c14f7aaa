#include "gridex/control/unit_of_work.h"

#include "gridex/control/control_messages.h"

using namespace Qt::StringLiterals;

namespace gridex {

namespace {
int g_holdingUnits = 0; // messages are the program's: held while any unit is open
}

UnitOfWork::UnitOfWork(rt::Transaction &transaction, Encloses encloses, const QString &storedOnFailure)
    : rt::UnitOfWork(transaction, encloses), m_storedOnFailure(storedOnFailure)
{
    ++g_holdingUnits;
}

UnitOfWork::~UnitOfWork()
{
    rollback(); // here, while this unit can still tell its end
}

QString UnitOfWork::postingNotSaved()
{
    return u"The document is saved and still open: it is not posted."_s;
}

bool UnitOfWork::holdsMessages()
{
    return g_holdingUnits > 0;
}

void UnitOfWork::onEnded(bool committed)
{
    if (!m_holding)
        return;
    m_holding = false;
    --g_holdingUnits;
    if (!committed)
        tellWhatIsStored(m_storedOnFailure);
    if (g_holdingUnits == 0)
        showHeldMessages();
}

void UnitOfWork::onCommitRefused(long code, const QString &text)
{
    // Held for the end of the unit, so that it tells what stays stored.
    showDatabaseError(code, text, {});
}

} // namespace gridex
