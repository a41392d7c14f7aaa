#pragma once
// A time entry sold: whichever form posts the sale of an entry (the time log's hand-over to the
// service sale form, or Sales Entry posting a service sale stored open), the entry is closed by
// this one routine, inside the posting's own transaction and under its write lock.
#include <QString>

namespace rt {
class Transaction;
}

namespace time_tracking {

enum class EntryClosing {
    Closed,     // it was stored saved and is now closed
    NotForSale, // it is not stored saved (sold already, or gone): nothing was changed
    Failed,     // a statement failed: the transaction's SQLErrText says why
};

// Closes the stored time entry `entry` on `transaction`, when it is stored saved ("SV"): its
// status becomes "CL" and its time in, time out and total time, typed as times of day, are put
// on the entry's day. Nothing is committed here.
EntryClosing closeSoldEntry(rt::Transaction &transaction, const QString &entry);

} // namespace time_tracking
