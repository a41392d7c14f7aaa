#pragma once
// The message window: a modal box opened with a str_pass whose s_param1 is the title,
// s_param2 the text and s_param3 the button captions separated by "|" ("OK" when empty).
// It closes with the chosen button's number (1-based) as text in the message object's string
// parameter; closed any other way (Esc, the close box) it leaves a null string, which the
// callers count as 0.
#include "ui/window.h"

#include <QList>
#include <QStringList>

namespace rt {
class CommandButton;
class StaticText;
} // namespace rt

class w_msg : public rt::Window
{
    Q_OBJECT

public:
    w_msg();

    long open() override;
    long close_() override;
    long key(long keycode, long keyflags) override;

    // Closes the window answering button `button` (1-based); -1, and nothing happens, for a
    // number that is not one of its buttons.
    Q_INVOKABLE long uf_answer(long button);

    QString text() const;
    QStringList buttonCaptions() const;

    // The button set a str_pass asks for: its s_param3 cut at "|", blanks trimmed, empty
    // captions dropped; {"OK"} when nothing is left.
    static QStringList captionsFrom(const QString &buttons);

private:
    rt::StaticText *m_text;
    QList<rt::CommandButton *> m_buttons;
    bool m_answered = false;
};
