#pragma once
// The outbox of text messages. The program sends no text message itself: a message is stored
// in the table sms_outbox, queued (c_status 'Q') with the recipient's number and the text as
// typed, who composed it and when, for whatever sends them to pick up.
#include <QMetaType>
#include <QString>

namespace rt {
class Transaction;
}

// What became of one message handed to the outbox.
struct sms_queue_result
{
    bool queued = false;
    long long id = 0; // the outbox row (i_id) when queued
    QString error;    // why not, when not
};

Q_DECLARE_METATYPE(sms_queue_result)

namespace users {

// Stores one message and commits it alone. Refused, with nothing written, while the
// transaction holds another unsaved change, since the commit would take that change along.
sms_queue_result queueTextMessage(rt::Transaction &transaction, const QString &recipient, const QString &message,
                                  const QString &userName);

} // namespace users
