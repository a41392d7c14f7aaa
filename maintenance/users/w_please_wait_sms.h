#pragma once
// The sending window of the text-message sheet: opened (modal) with a str_pass whose s_param1
// is the recipient's number and s_param2 the message, it shows "Please wait..." while it hands
// the message to the outbox (sms_outbox.h), then closes returning an sms_queue_result in the
// message object's objectParm. Closed before it got that far, it returns a result that
// says the message was not stored.
#include "maintenance/users/sms_outbox.h"
#include "ui/window.h"

namespace rt {
class StaticText;
}

class w_please_wait_sms : public rt::Window
{
    Q_OBJECT

public:
    w_please_wait_sms();

    rt::StaticText *st_wait;

    long open() override;
    long close_() override;
    // Stores the message and closes with the result.
    Q_INVOKABLE virtual long ue_send();

private:
    QString m_recipient;
    QString m_message;
    bool m_answered = false;
};
