/*
 * Builds the sheet and, on Send, checks the two texts, passes them in a str_pass to the modal
 * sending window and reads an sms_queue_result back from the message object. Each Send that passes
 * the checks adds one line to lb_1 and shows one box, whether or not the message was queued.
 * ue_send returns 1 when the message was queued and 0 otherwise.
 */
#include "maintenance/users/w_sms_send.h"

#include "core/colour.h"
#include "core/events.h"
#include "core/message.h"
#include "maintenance/users/sms_outbox.h"
#include "services/str_pass.h"
#include "ui/button_controls.h"
#include "ui/class_registry.h"
#include "ui/list_text_controls.h"
#include "ui/prompter.h"
#include "ui/shape_controls.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_sms_send)

namespace {

QString text(const char16_t *t)
{
    return QString::fromUtf16(t);
}

} // namespace

w_sms_send::w_sms_send()
{
    setTitle(u"SMS Send"_s);
    Resize(2213, 1312);
    setBackColor(rt::rgbLong(219, 219, 219));

    // Created and listed in this order; the group boxes are drawn behind what they hold.
    lb_1 = new rt::ListBox(u"lb_1"_s, this);
    lb_1->place(73, 880, 2030, 280);
    mle_message = new rt::MultiLineEdit(u"mle_message"_s, this);
    mle_message->place(73, 300, 2030, 340);
    mle_message->setLimit(kMessageLimit);
    mle_message->setBackColor(rt::ColorWhite);
    sle_receipient = new rt::SingleLineEdit(u"sle_receipient"_s, this);
    sle_receipient->place(73, 84, 1000, 88);
    sle_receipient->setBackColor(rt::ColorWhite);
    cb_1 = new rt::CommandButton(u"cb_1"_s, this);
    cb_1->setText(u"Send"_s);
    cb_1->place(1746, 676, 357, 100);
    gb_1 = new rt::GroupBox(u"gb_1"_s, this);
    gb_1->setText(u"Receipient # (ex. 639171234567)"_s);
    gb_1->place(37, 20, 2103, 190);
    gb_2 = new rt::GroupBox(u"gb_2"_s, this);
    gb_2->setText(u"Debug Info (Administrator Only)"_s);
    gb_2->place(37, 810, 2103, 380);
    gb_3 = new rt::GroupBox(u"gb_3"_s, this);
    gb_3->setText(u"Message (max 150)"_s);
    gb_3->place(37, 236, 2103, 430);
    for (rt::GroupBox *box : {gb_1, gb_2, gb_3}) {
        box->setFocusPolicy(Qt::NoFocus);
        // The boxes are created last and would otherwise lie over the controls they frame.
        box->lower();
    }

    // Tab order: number, message, list, Send.
    setTabOrder(sle_receipient, mle_message);
    setTabOrder(mle_message, lb_1);
    setTabOrder(lb_1, cb_1);

    rt::setScript(cb_1, "clicked", [this](const rt::EventArgs &) { return ue_send(); });
}

QString w_sms_send::queuedText(long long id)
{
    return u"The message is in the outbox (No. %1), waiting to be sent. This program does not "
           u"send text messages itself."_s.arg(id);
}

long w_sms_send::ue_send()
{
    const QString number = sle_receipient->Text();
    const QString message = mle_message->Text();
    // The number is checked first, so when both texts are empty only this warning appears. The
    // text is not trimmed: two blanks count as a number.
    if (number.isEmpty()) {
        rt::MessageBox(text(sms_text::warningTitle), text(sms_text::noRecipient));
        sle_receipient->setFocus();
        return 0;
    }
    if (message.isEmpty()) {
        rt::MessageBox(text(sms_text::warningTitle), text(sms_text::noMessage));
        mle_message->setFocus();
        return 0;
    }

    str_pass pass;
    pass.s_param1 = number;
    pass.s_param2 = message;
    QPointer<rt::Window> sending;
    // The error branches below set only the text, so they rely on a fresh result having queued
    // false.
    sms_queue_result result;
    if (rt::OpenWithParm(sending, QVariant::fromValue(pass), u"w_please_wait_sms"_s, this) == -1) {
        result.error = u"The sending window could not be opened."_s;
    } else {
        // Read straight after the modal window has closed, before anything else can put another
        // value in the message object.
        const QVariant answer = rt::message().objectParm;
        if (answer.canConvert<sms_queue_result>())
            result = answer.value<sms_queue_result>();
        else
            result.error = u"The sending window gave no answer."_s;
    }

    if (result.queued) {
        // The id is filled in first because it is only digits and cannot bring in a new place
        // marker, as a typed number could. With id 7 and number 111 the line reads "No. 7 queued
        // for 111".
        lb_1->AddItem(u"No. %1 queued for %2"_s.arg(result.id).arg(number));
        rt::MessageBox(text(sms_text::informationTitle), queuedText(result.id));
        return 1;
    }
    lb_1->AddItem(u"Not queued: "_s + result.error);
    rt::MessageBox(text(sms_text::warningTitle), text(sms_text::notStored) + u'\n' + result.error,
                   rt::MessageIcon::Exclamation);
    return 0;
}
