/*
 * Closes a sold entry with two statements on the caller's transaction: a select reads the day and
 * the times, and an update writes the new status together with the times moved to that day. Both
 * carry the same status condition, so an entry that is not stored saved is left unchanged.
 */
#include "transaction/time_tracking/time_entry_sale.h"

#include "core/value.h"
#include "db/transaction.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace time_tracking {

namespace {

// The time of day of `time` put on the day of `day`; null when either is missing.
QVariant onDay(const QVariant &day, const QVariant &time)
{
    // Only the clock part of the time counts: 1900-01-01 09:15 on an entry of 2024-05-06 becomes
    // 2024-05-06 09:15. A value that does not convert gives null too.
    const std::optional<rt::Value> date = rt::Value::fromVariant(day, rt::ValueType::DateTime);
    const std::optional<rt::Value> clock = rt::Value::fromVariant(time, rt::ValueType::DateTime);
    if (!date || !clock || date->isNull() || clock->isNull())
        return rt::Value::null(rt::ValueType::DateTime).toVariant();
    return rt::Value(QDateTime(date->toDateTime().date(), clock->toDateTime().time())).toVariant();
}

} // namespace

EntryClosing closeSoldEntry(rt::Transaction &transaction, const QString &entry)
{
    QVariantList stored;
    const int found =
        transaction.selectInto(u"SELECT dt_date, dt_time_in, dt_time_out, dt_total_time "
                               u"FROM service_time_tracking_entry WHERE s_tran_no = ? AND c_status = 'SV'"_s,
                               {entry}, stored);
    if (found == -1)
        return EntryClosing::Failed;
    // 100 means that no row matched, which is an answer and not an error.
    if (found == 100)
        return EntryClosing::NotForSale;
    if (transaction.execute(u"UPDATE service_time_tracking_entry SET c_status = 'CL', dt_time_in = ?, "
                            u"dt_time_out = ?, dt_total_time = ? WHERE s_tran_no = ? AND c_status = 'SV'"_s,
                            {onDay(stored.value(0), stored.value(1)), onDay(stored.value(0), stored.value(2)),
                             onDay(stored.value(0), stored.value(3)), entry})
        == -1)
        return EntryClosing::Failed;
    // The update can succeed without matching a row, so the row count decides whether this call
    // closed the entry.
    return transaction.SQLNRows() == 1 ? EntryClosing::Closed : EntryClosing::NotForSale;
}

} // namespace time_tracking
