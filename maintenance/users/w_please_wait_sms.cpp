/*
 * Takes a number and a message from the shared message object on opening, stores them in the
 * outbox from a posted event and closes with the outcome. The opener reads that outcome from the
 * same message object. m_answered tells close_ whether ue_send has already supplied a result or
 * whether it must supply an error itself.
 */
#include "maintenance/users/w_please_wait_sms.h"

#include "core/colour.h"
#include "core/events.h"
#include "core/message.h"
#include "services/app_globals.h"
#include "services/str_pass.h"
#include "ui/class_registry.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_please_wait_sms)

w_please_wait_sms::w_please_wait_sms()
{
    setKind(rt::WindowKind::Response);
    setTitle(u"SMS"_s);
    setBackColor(rt::rgbLong(219, 219, 219));
    Resize(1200, 300);
    st_wait = new rt::StaticText(u"st_wait"_s, this);
    st_wait->setText(u"Please wait..."_s);
    st_wait->setAlignment(Qt::AlignCenter);
    st_wait->place(40, 90, 1100, 100);
}

long w_please_wait_sms::open()
{
    // Kept in members because the message object is shared and may hold something else by the time
    // ue_send runs.
    const QVariant parm = rt::message().objectParm;
    const str_pass pass = parm.canConvert<str_pass>() ? parm.value<str_pass>() : str_pass{};
    m_recipient = pass.s_param1;
    m_message = pass.s_param2;
    // After the window is shown, so the user sees it working.
    rt::postEvent(this, "ue_send");
    return 0;
}

long w_please_wait_sms::ue_send()
{
    // Closed before this step ran: the user gave up on the message.
    if (isClosing())
        return 0;
    sms_queue_result result;
    if (m_recipient.isEmpty() || m_message.isEmpty())
        result.error = u"There was no number or no message to send."_s;
    else
        result = users::queueTextMessage(sqlca, m_recipient, m_message, gs_user_name);
    // Must be set before closing, or close_ would replace the real result with its own error.
    m_answered = true;
    return rt::CloseWithReturn(this, QVariant::fromValue(result));
}

long w_please_wait_sms::close_()
{
    if (!m_answered) {
        sms_queue_result result;
        result.error = u"The window was closed before the message was stored."_s;
        rt::message().setParm(QVariant::fromValue(result));
    }
    return 0;
}
