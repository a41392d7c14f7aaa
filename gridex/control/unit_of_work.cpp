#include "gridex/control/unit_of_work.h"

#include "gridex/control/control_messages.h"
#include "gridex/control/uo_dw.h"

#include "db/transaction.h"
#include "services/failure_kept.h"
#include "services/nv_misc.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace gridex {

namespace {
int g_holdingUnits = 0; // messages are the program's: held while any unit is open
int g_postings = 0;     // posting units alive
} // namespace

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
    return u"The document is saved and still open, not posted; F2 posts it."_s;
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

PostingWork::PostingWork(rt::Transaction &transaction, std::function<void()> putBack)
    : UnitOfWork(transaction, Encloses::Save, postingNotSaved()),
      m_transaction(transaction),
      m_putBack(std::move(putBack)),
      // Until it commits, a failed statement's message (the posting's own steps, its save's)
      // says the document stays saved and open.
      m_keptBefore(services::setFailureKept(postingNotSaved()))
{
    ++g_postings;
}

PostingWork::~PostingWork()
{
    rollback(); // here, while the form can still be put back
    services::setFailureKept(m_keptBefore);
    --g_postings;
}

bool PostingWork::underway()
{
    return g_postings > 0;
}

bool PostingWork::beginDocument(uo_dw &anchor)
{
    if (!begin()) {
        tellRefused();
        return false;
    }
    return anchor.uf_codes_found(*this);
}

void PostingWork::onEnded(bool committed)
{
    if (committed)
        services::setFailureKept(m_keptBefore);
    else if (m_putBack)
        std::exchange(m_putBack, {})();
    UnitOfWork::onEnded(committed);
}

void PostingWork::tellRefused(const QString &code, const QString &detail)
{
    rollback();
    tellRefused(m_transaction, code, detail);
}

void PostingWork::tellRefused(rt::Transaction &transaction, const QString &code, const QString &detail)
{
    const bool failed = transaction.SQLCode() == -1;
    const QString why = detail.isEmpty() && failed ? transaction.SQLErrText() : detail;
    if (gnv_misc)
        gnv_misc->msgbox_failure(code, failed ? transaction.databaseCode() : 0, why, postingNotSaved());
}

} // namespace gridex
