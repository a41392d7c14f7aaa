#pragma once
// A window of the program that goes off the screen while it has the keyboard, or before the
// window system has given it the keyboard it was shown to take, hands the keyboard straight to
// the window of the program that takes the keys next: the one activated last that is still
// shown. Left to the window manager, the keyboard belongs to no window from the moment the
// closing one is unmapped until the manager has seen that and activated the next, and the X
// server drops the keys typed meanwhile: keys typed after the key that closed a window (Escape
// on a preview, the answer to a message box) were lost, however the program orders the keys
// it gets.
//
// The focus moves as the window is hidden, before it is unmapped, so no key falls between the
// two. Installed on the application by the key queue, on X.
#include "ui/activated_windows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

namespace rt {

class KeyboardHandover : public QObject
{
public:
    // Gives the window system's keyboard focus to `to` at once.
    using Focus = std::function<void(QWindow &to)>;

    // Installs one on the application when it runs on X.
    static void ensureInstalled();

    explicit KeyboardHandover(Focus focus, QObject *parent = nullptr);
    ~KeyboardHandover() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shown(QWidget &window);
    void hiding(QWidget &window);

    Focus m_focus;
    ActivatedWindows m_activated;
    // Shown to take the keyboard and not activated yet.
    QPointer<QWidget> m_coming;
    QList<QPointer<QWindow>> m_watched;
};

} // namespace rt
