#pragma once
// The window system's keyboard as a test has it: where the keyboard is, the desktop shown and
// whether windows are on it are the test's to set; where the keyboard was given and how windows
// were shown are recorded, each by its window's object name.
#include "ui/system_keyboard.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace rt::testing {

class FakeSystemKeyboard final : public SystemKeyboard
{
public:
    In in = In::Unknown;
    int shownDesktop = 1;
    bool windowsOnScreen = true;
    // "name", or "name anew".
    QStringList given;
    // The windows shown, "name", or "name aside".
    QStringList shown;

    In where() const override { return in; }
    int desktop() const override { return shownDesktop; }
    bool onScreen(const QWindow &) const override { return windowsOnScreen; }
    void give(QWindow &to, bool anew) override { given << nameOf(to) + (anew ? QStringLiteral(" anew") : QString()); }
    void showAside(QWindow &window, bool aside) override
    {
        shown << nameOf(window) + (aside ? QStringLiteral(" aside") : QString());
    }

    static QString nameOf(const QWindow &window)
    {
        const QWidget *widget = QWidget::find(window.winId());
        return widget ? widget->objectName() : QStringLiteral("?");
    }
};

} // namespace rt::testing
