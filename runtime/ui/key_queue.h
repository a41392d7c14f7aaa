#pragma once
// Keys typed ahead of the program: each key is handled by the window and field that the keys
// before it made current, however soon it comes after them.
//
// - A key that reaches a window while the work an earlier key (or a script) started is still
//   queued (calls the current modal level may run, core/events.h) waits, with every key after
//   it, until that work is done; then they go on in the order typed, each once the work of
//   the one before it is done. So the keys after F2 go to the window the save opens, and the
//   keys after Tab to the field the Tab ends in.
// - A window that opens while another window of the program has the keyboard takes the keys
//   typed after it opened, also those the window system still hands to the other window
//   before it has activated the new one (until the new one is activated or hidden, or the user
//   clicks another window). Windows that open without taking the keyboard (pop-ups, tool tips)
//   do not.
// - A key that comes after a message box or response window has closed, and before the script
//   that opened it has gone on (it may open the next box), waits for it: the answer to the next
//   question, typed ahead, goes to the next question.
// - A key held back is handed on as it would have been typed: a shortcut of the window it
//   goes to still acts.
// - A mouse button pressed or released while keys wait, waits behind them: a field clicked
//   after typing takes the keys typed after the click, not those typed before it.
//
// The keys a window system hands to a window that a modal one blocks, typed after a modal
// window was shown and before it was activated, Qt drops before they reach this filter: the
// blocked key relay (ui/blocked_key_relay.h) keeps them and hands them in again once the modal
// window is active; the ones held back until it was shown go to it from here. The keys typed
// while a window closes, which the window system would hand to no window, reach the next one
// through the keyboard handover (ui/keyboard_handover.h).
//
// Installed on the application by the first Window.
#include "ui/activated_windows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <memory>

class QKeyEvent;
class QMouseEvent;
class QWidget;
class QWindow;

namespace rt {

class KeyQueue : public QObject
{
public:
    static void ensureInstalled();
    // How many keys (presses and releases) and mouse buttons behind them wait; for tests.
    static int heldKeys();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    // A key, or a mouse button held back behind keys (then `mouse` is set and goes to `window`
    // as it came).
    struct Held
    {
        std::unique_ptr<QKeyEvent> event;
        QPointer<QWindow> window;
        std::unique_ptr<QMouseEvent> mouse;
    };

    bool keyEvent(QWindow *window, QKeyEvent *event);
    bool mouseButton(QWindow *window, const QMouseEvent &event);
    void hold(QWindow *window, const QKeyEvent &event);
    void release(bool whateverIsQueued = false);
    void handOn(QKeyEvent &event, QWindow *to);
    QWidget *openedWindow() const;
    QWindow *receiverOf(QWindow *window) const;
    void noteShown(QWidget *window);

    std::deque<Held> m_held;
    // The window opened while another had the keyboard, until it is activated.
    QPointer<QWidget> m_opened;
    // The windows activated, the last one last (while none is active: between one window going
    // and the next being activated).
    ActivatedWindows m_activated;
    bool m_releasing = false;
    // The modal level the keys were being handed on at: a key handed on may open a message box,
    // whose own loop hands it the keys held meanwhile.
    int m_releasingLevel = -1;
    // Keys never wait for ever behind calls that keep posting new ones.
    QTimer m_patience;
};

} // namespace rt
