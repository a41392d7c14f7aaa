#pragma once
// The window system's keyboard as a test has it: where the keyboard is, the desktop shown and
// whether windows are on it are the test's to set; where the keyboard was given and how windows
// were shown are recorded, each by its window's object name.
#include "ui/system_keyboard.h"

#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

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

    // The keyboard moves to another program's window and from there to none, as the window
    // system tells it: Qt knows of no window of the program with it.
    static void leaveTheProgram()
    {
        {
            QWindow elsewhere;
            elsewhere.show();
            elsewhere.requestActivate();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
        // Qt drops a window it counts as having the keyboard without a word as the window goes.
        emit qGuiApp->focusWindowChanged(nullptr);
    }

    static QString nameOf(const QWindow &window)
    {
        const QWidget *widget = QWidget::find(window.winId());
        return widget ? widget->objectName() : QStringLiteral("?");
    }
};

} // namespace rt::testing
