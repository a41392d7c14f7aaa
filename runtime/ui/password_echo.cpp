/*
 * Draws typed passwords with the same character that maskedPassword() repeats, by giving password
 * fields a proxy style that answers one style hint itself and passes the rest on.
 */
#include "ui/password_echo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

namespace rt {

namespace {

// The application's style, whatever it is, with the program's own password character.
class PasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return PasswordCharacter.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *passwordStyle()
{
    // One style serves every password field, since setStyle() takes no ownership. qApp deletes it
    // as its child; the pointer then reads null and a later call makes a new one.
    static QPointer<PasswordStyle> style;
    if (!style) {
        style = new PasswordStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

QString maskedPassword(const QString &password)
{
    return QString(password.size(), PasswordCharacter);
}

void setPasswordEcho(QLineEdit &edit, bool password)
{
    if (password)
        edit.setStyle(passwordStyle());
    edit.setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

} // namespace rt
