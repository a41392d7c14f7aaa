#pragma once
// The text-message sheet "SMS Send": a recipient's number and a message of at most 150
// characters. Send checks that both were typed and hands them, exactly as typed, to the
// sending window w_please_wait_sms, which puts the message in the outbox; the program sends
// no text message itself. The box then says what really happened: the message is in the
// outbox, or it is not and why. The texts stay for another Send.
//
// A plain window of the runtime (none of the sheet ancestors' behaviour, no menu of its own);
// its controls keep their size and place.
#include "ui/window.h"

namespace rt {
class CommandButton;
class GroupBox;
class ListBox;
class MultiLineEdit;
class SingleLineEdit;
} // namespace rt

namespace sms_text {
inline constexpr char16_t warningTitle[] = u"Warning";
inline constexpr char16_t informationTitle[] = u"Information";
inline constexpr char16_t noRecipient[] = u"Please fill in the receipient #";
inline constexpr char16_t noMessage[] = u"Please include a message";
inline constexpr char16_t notStored[] = u"The message was NOT put in the outbox and will not be sent.";
} // namespace sms_text

class w_sms_send : public rt::Window
{
    Q_OBJECT

public:
    static constexpr int kMessageLimit = 150;

    w_sms_send();

    rt::ListBox *lb_1;
    rt::MultiLineEdit *mle_message;
    rt::SingleLineEdit *sle_receipient;
    rt::CommandButton *cb_1;
    rt::GroupBox *gb_1;
    rt::GroupBox *gb_2;
    rt::GroupBox *gb_3;

    // Checks the two texts and hands them on.
    Q_INVOKABLE virtual long ue_send();

    // The box shown after a message was put in the outbox as row `id`.
    static QString queuedText(long long id);
};
