#include "ui/key_queue.h"

#include "core/events.h"
#include "core/post_queue.h"
#include "ui/activated_windows.h"
#include "ui/blocked_key_relay.h"
#include "ui/keyboard_handover.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace rt {

namespace {

KeyQueue *installed = nullptr;

// Long enough for any save or posting between two passes of the event loop.
constexpr int PatienceMs = 5000;

// A message box or response window has closed and the script that opened it has not gone on
// yet: it may open the next one, which the keys typed after the answer are for. (A pop-up menu
// raises the modal level too, and takes its keys.)
bool betweenModalWindows()
{
    return modalLevel() > 0 && !QGuiApplication::modalWindow() && !QApplication::activePopupWidget();
}

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

QWidget *widgetOf(const QWindow *window)
{
    if (!window)
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

std::unique_ptr<QKeyEvent> copyOf(const QKeyEvent &e, QEvent::Type type)
{
    auto copy = std::make_unique<QKeyEvent>(type, e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(),
                                            e.nativeModifiers(), e.text(), e.isAutoRepeat(), e.count());
    copy->setTimestamp(e.timestamp());
    return copy;
}

// What the window system does with a press before the window gets it: a shortcut of the
// window acts unless the focused control takes the key for itself.
bool triggerShortcut(QWindow &to, const QKeyEvent &press)
{
    const std::unique_ptr<QKeyEvent> override = copyOf(press, QEvent::ShortcutOverride);
    override->ignore();
    QCoreApplication::sendEvent(&to, override.get());
    if (override->isAccepted())
        return false;
    QWidget *top = widgetOf(&to);
    if (!top)
        return false;
    const QKeySequence typed(press.keyCombination());
    for (QAction *action : top->findChildren<QAction *>()) {
        if (action->isEnabled() && action->isVisible() && action->shortcuts().contains(typed)) {
            action->trigger();
            return true;
        }
    }
    // A menu bar's mnemonic (Alt+F) opens its drop-down.
    for (QMenuBar *bar : top->findChildren<QMenuBar *>()) {
        if (!bar->isVisible())
            continue;
        for (QAction *action : bar->actions()) {
            if (action->isEnabled() && action->isVisible() && QKeySequence::mnemonic(action->text()) == typed) {
                bar->setActiveAction(action);
                return true;
            }
        }
    }
    return false;
}

// What a press handed on late does as the window system's own would: Qt gives the focus for a
// click only to a press that comes from the window system.
void giveClickFocus(QWindow &window, const QMouseEvent &press)
{
    QWidget *top = widgetOf(&window);
    if (!top)
        return;
    const QPoint at = press.position().toPoint();
    for (QWidget *w = top->childAt(at); w; w = w->parentWidget()) {
        QWidget *taker = w;
        while (taker->focusProxy())
            taker = taker->focusProxy();
        if (taker->hasFocus())
            return;
        if (w->isEnabled() && (taker->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
    }
}

void clickLate(QWindow &window, QMouseEvent &event)
{
    if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick)
        giveClickFocus(window, event);
    QCoreApplication::sendEvent(&window, &event);
}

} // namespace

void KeyQueue::ensureInstalled()
{
    if (installed || !qApp)
        return;
    installed = new KeyQueue(qApp);
    qApp->installEventFilter(installed);
    BlockedKeyRelay::ensureInstalled();
    KeyboardHandover::ensureInstalled();
    installed->m_patience.setSingleShot(true);
    installed->m_patience.setInterval(PatienceMs);
    connect(&installed->m_patience, &QTimer::timeout, installed, [] {
        // Work awaited outside the queue comes to an end: a key handed on before would land
        // where that work has not put its value yet.
        if (awaitsWork())
            installed->m_patience.start();
        else
            installed->release(true);
    });
    setPostQueueIdleHandler([] {
        if (installed)
            installed->release();
    });
    connect(installed, &QObject::destroyed, [] {
        installed = nullptr;
        setPostQueueIdleHandler({});
    });
}

int KeyQueue::heldKeys()
{
    return installed ? int(installed->m_held.size()) : 0;
}

bool KeyQueue::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (isKey(type)) {
        // Only what the window system hands to a window; the keys handed on here come back
        // not spontaneous.
        if (!event->spontaneous() || !watched->isWindowType())
            return false;
        return keyEvent(static_cast<QWindow *>(watched), static_cast<QKeyEvent *>(event));
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        if (event->spontaneous() && watched->isWindowType())
            return mouseButton(static_cast<QWindow *>(watched), *static_cast<QMouseEvent *>(event));
    }
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (type) {
    case QEvent::Show:
        if (widget->isWindow())
            noteShown(widget);
        break;
    case QEvent::WindowActivate:
        if (widget->isWindow()) {
            m_activated.activated(widget);
            m_opened = nullptr;
        }
        break;
    case QEvent::MouseButtonPress:
        if (m_opened && widget->window() != m_opened)
            m_opened = nullptr; // the user chose another window
        break;
    default: break;
    }
    return false;
}

void KeyQueue::noteShown(QWidget *window)
{
    // A modal one takes them also when it comes up between two windows (the one before it
    // gone, the next one not activated yet).
    QWidget *active = QApplication::activeWindow();
    if (active != window && (active || window->isModal()) && takesKeyboard(*window))
        m_opened = window;
    // The keys that waited for it go to it.
    if (window->isModal() && !m_held.empty())
        QMetaObject::invokeMethod(
            this, [this] { release(); }, Qt::QueuedConnection);
}

QWidget *KeyQueue::openedWindow() const
{
    QWidget *opened = m_opened;
    if (!opened || !opened->isVisible() || opened->isActiveWindow())
        return nullptr;
    return opened;
}

bool KeyQueue::keyEvent(QWindow *window, QKeyEvent *event)
{
    if (!m_held.empty() || hasRunnablePostedCalls() || betweenModalWindows()) {
        // Accepted, the override lets the press come as a key, to be held with the others; its
        // shortcut acts when the press is handed on.
        if (event->type() != QEvent::ShortcutOverride)
            hold(window, *event);
        event->accept();
        return true;
    }
    const QWidget *own = widgetOf(window);
    // A pop-up of the window (a drop-down list, a menu) keeps its keys.
    if (own && own->windowType() == Qt::Popup)
        return false;
    QWidget *opened = openedWindow();
    QWindow *to = opened && own != opened ? opened->windowHandle() : window->isVisible() ? window : receiverOf(window);
    if (!to || to == window)
        return false;
    event->accept();
    if (event->type() != QEvent::ShortcutOverride)
        handOn(*copyOf(*event, event->type()), to);
    return true;
}

bool KeyQueue::mouseButton(QWindow *window, const QMouseEvent &event)
{
    if (m_held.empty())
        return false;
    m_held.push_back({nullptr, window, std::unique_ptr<QMouseEvent>(static_cast<QMouseEvent *>(event.clone()))});
    return true;
}

void KeyQueue::hold(QWindow *window, const QKeyEvent &event)
{
    m_held.push_back({copyOf(event, event.type()), window});
    if (!m_patience.isActive())
        m_patience.start();
}

// The window a key held back belongs to: the one on its way to the keyboard, else the active
// one, else the one it came to, else (one window gone, the next not activated yet) the one
// active last that is still shown. A window a modal one blocks would drop it: it is the modal
// one's.
QWindow *KeyQueue::receiverOf(QWindow *window) const
{
    QWindow *to = nullptr;
    if (QWidget *opened = openedWindow())
        to = opened->windowHandle();
    else if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        to = active->windowHandle();
    else if (window && window->isVisible())
        to = window;
    if (QWidget *last = to ? nullptr : m_activated.lastShown())
        to = last->windowHandle();
    return BlockedKeyRelay::isBlocked(to) ? QGuiApplication::modalWindow() : to;
}

void KeyQueue::release(bool whateverIsQueued)
{
    // A key handed on below may open a message box (a check refusing what was typed): the keys
    // held then are for it and go to it from its own loop, or it would wait for them for ever.
    if (m_releasing && modalLevel() <= m_releasingLevel)
        return;
    const bool outer = std::exchange(m_releasing, true);
    const int outerLevel = std::exchange(m_releasingLevel, modalLevel());
    while (!m_held.empty() && (whateverIsQueued || !(hasRunnablePostedCalls() || betweenModalWindows()))) {
        Held key = std::move(m_held.front());
        m_held.pop_front();
        if (key.mouse) {
            // Where it was pressed, unless that window has gone meanwhile.
            if (key.window && key.window->isVisible())
                clickLate(*key.window, *key.mouse);
        } else if (QWindow *to = receiverOf(key.window)) {
            handOn(*key.event, to);
        }
        whateverIsQueued = false;
    }
    if (m_held.empty())
        m_patience.stop();
    else if (!m_patience.isActive())
        m_patience.start();
    m_releasing = outer;
    m_releasingLevel = outerLevel;
}

void KeyQueue::handOn(QKeyEvent &event, QWindow *to)
{
    if (!to || (event.type() == QEvent::KeyPress && triggerShortcut(*to, event)))
        return;
    QCoreApplication::sendEvent(to, &event);
}

} // namespace rt
