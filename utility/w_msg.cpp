/*
 * Opens as a response window whose content comes from the message object. open() reads the passed
 * record, sets title and text and adds one button per caption; a click goes through uf_answer(),
 * which closes the window with the button's number as text. m_answered links uf_answer() to
 * close_(), which clears the string parameter on a close without an answer.
 */
#include "utility/w_msg.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "core/message.h"
#include "services/str_pass.h"
#include "ui/button_controls.h"
#include "ui/class_registry.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

RT_REGISTER_WINDOW(w_msg)

w_msg::w_msg() : m_text(new rt::StaticText(QStringLiteral("st_message"), this))
{
    setKind(rt::WindowKind::Response);
    m_text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(new QHBoxLayout);
}

QStringList w_msg::captionsFrom(const QString &buttons)
{
    QStringList captions;
    const QStringList parts = buttons.split(u'|');
    for (const QString &part : parts) {
        const QString caption = part.trimmed();
        if (!caption.isEmpty())
            captions << caption;
    }
    if (captions.isEmpty())
        captions << QStringLiteral("OK");
    return captions;
}

long w_msg::open()
{
    // A parameter of another type is replaced by an empty record, so the window still opens.
    const QVariant parm = rt::message().objectParm;
    const str_pass pass = parm.canConvert<str_pass>() ? parm.value<str_pass>() : str_pass{};
    setTitle(pass.s_param1);
    m_text->setText(pass.s_param2);

    // Item 1 is the empty row the constructor added after the text; the cast is unchecked, so that
    // order must hold.
    auto *row = static_cast<QHBoxLayout *>(layout()->itemAt(1)->layout());
    row->addStretch(1);
    const QStringList captions = captionsFrom(pass.s_param3);
    for (qsizetype i = 0; i < captions.size(); ++i) {
        // Captions "Yes|No" become cb_1 and cb_2. Each handler keeps its own copy of the number,
        // as the loop is over when a click comes.
        const long number = long(i + 1);
        auto *button = new rt::CommandButton(QStringLiteral("cb_%1").arg(number), this);
        button->setText(captions.at(i));
        rt::setScript(button, "clicked", [this, number](const rt::EventArgs &) { return uf_answer(number); });
        row->addWidget(button);
        m_buttons << button;
    }
    if (!m_buttons.isEmpty())
        m_buttons.first()->setDefault(true);
    return 0;
}

long w_msg::uf_answer(long button)
{
    if (button < 1 || button > m_buttons.size())
        return -1;
    // Set before the close, because close_() wipes the string parameter while this is false.
    m_answered = true;
    return rt::CloseWithReturn(this, QString::number(button));
}

long w_msg::close_()
{
    // Closed without a choice: whatever the string parameter held must not pass for an answer.
    if (!m_answered)
        rt::message().setParm(QString());
    return 0;
}

long w_msg::key(long keycode, long)
{
    // The close is posted so that the window does not close inside its own key handler.
    if (keycode == rt::key::Escape)
        rt::postCall(this, [this] { Close(); });
    return 0;
}

QString w_msg::text() const
{
    return m_text->text();
}

QStringList w_msg::buttonCaptions() const
{
    QStringList captions;
    for (const rt::CommandButton *button : m_buttons)
        captions << button->text();
    return captions;
}
