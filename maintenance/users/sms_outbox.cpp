/*
 * Stores a text message as one row of sms_outbox, in a unit of work of its own, and reports the id
 * of that row or the reason it was not stored.
 */
#include "maintenance/users/sms_outbox.h"

#include "core/datetime.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace users {

sms_queue_result queueTextMessage(rt::Transaction &transaction, const QString &recipient, const QString &message,
                                  const QString &userName)
{
    sms_queue_result result;
    if (transaction.inTransaction()) {
        result.error = u"Another change is being saved on this connection; try again."_s;
        return result;
    }
    rt::UnitOfWork queueing(transaction);
    // The error text is copied before the rollback, so that nothing the rollback does on the
    // connection can replace it.
    const auto fail = [&] {
        result.error = transaction.SQLErrText();
        queueing.rollback();
        return result;
    };
    if (transaction.execute(u"INSERT INTO sms_outbox (dt_queued, s_user_name, s_recipient, "
                            u"s_message, c_status) VALUES (?, ?, ?, ?, 'Q')"_s,
                            {rt::isoDateTime(QDateTime::currentDateTime()), userName, recipient, message})
        != 0)
        return fail();
    // The write lock is held until the commit, so the newest row is this one.
    QVariantList row;
    if (transaction.selectInto(u"SELECT MAX(i_id) FROM sms_outbox"_s, {}, row) != 0)
        return fail();
    if (!queueing.commit())
        return fail();
    // Set only after the commit has succeeded; each earlier return leaves `queued` false and `id`
    // 0, with `error` filled.
    result.queued = true;
    result.id = row.value(0).toLongLong();
    return result;
}

} // namespace users
