#pragma once
// Static text and the single-line edit.
#include "ui/control.h"
#include "ui/password_echo.h"

#include <QLabel>
#include <QLineEdit>

namespace rt {

// Raises clicked and doubleclicked.
class StaticText : public QLabel, public Control<StaticText>
{
    Q_OBJECT

public:
    explicit StaticText(const QString &name, QWidget *parent = nullptr);
    QString Text() const { return text(); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// Raises getfocus, losefocus and modified (the text changed since the control took the focus,
// and the user left it or pressed Enter).
class SingleLineEdit : public QLineEdit, public Control<SingleLineEdit>
{
    Q_OBJECT

public:
    explicit SingleLineEdit(const QString &name, QWidget *parent = nullptr);
    QString Text() const { return text(); }
    // The most characters the user may type; 0 means no limit.
    int Limit() const { return m_limit; }
    void setLimit(int limit);
    bool DisplayOnly() const { return isReadOnly(); }
    void setDisplayOnly(bool displayOnly) { setReadOnly(displayOnly); }
    bool Password() const { return echoMode() == QLineEdit::Password; }
    void setPassword(bool password) { setPasswordEcho(*this, password); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reportModified();

    int m_limit = 0;
    QString m_textAtFocus;
};

} // namespace rt
