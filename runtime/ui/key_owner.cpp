#include "ui/key_owner.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "core/key_press_delivery.h"
#include "core/post_queue.h"
#include "ui/beep.h"
#include "ui/blocked_key_relay.h"
#include "ui/data_window.h"
#include "ui/keyboard_reclaim.h"
#include "ui/popup_grab_news.h"
#include "ui/system_keyboard.h"
#include "ui/window.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <variant>

#if LUDMOX_X11
#include <xcb/xcb.h>
#endif

// QtGui's entries for input as the window system hands it over (QtTest declares them the same
// way): an event given to them goes through Qt's shortcut handling, popups and modal blocking
// as one from the window system does.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString &text, bool autorepeat, ushort count);
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers modifiers, int timestamp);
QT_END_NAMESPACE

namespace rt {

namespace {

KeyOwner *installed = nullptr;

// Where the keyboard and the keys went, for a run that asks (QT_LOGGING_RULES=rt.keys.debug=true).
// A key is named only when it types no text: what is typed may be a password.
Q_LOGGING_CATEGORY(lcKeys, "rt.keys", QtWarningMsg)

QString nameOf(const QWidget *window)
{
    if (!window)
        return QStringLiteral("none");
    if (const auto *shown = qobject_cast<const Window *>(window))
        return shown->className();
    return QString::fromLatin1(window->metaObject()->className()) + u' ' + window->windowTitle();
}

QString nameOf(const QWindow *window)
{
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (window && widget->windowHandle() == window)
            return nameOf(widget);
    }
    return window ? QStringLiteral("a window") : QStringLiteral("none");
}

QString nameOf(const QKeyEvent &key)
{
    const QString what = key.type() == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release");
    const bool typesText = !key.text().isEmpty() && key.text().at(0).isPrint()
                           && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typesText)
        return what + QStringLiteral(" of a character");
    return what + u' ' + QKeySequence(key.key() | key.modifiers()).toString();
}

// Nothing has happened for this long while keys wait: the next one goes on all the same.
constexpr int PatienceMs = 5000;
// A window timer ticking sooner than this is a window at work: keys come further apart.
constexpr int BusyTimerMs = 20;

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool isMouseButton(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
           || type == QEvent::MouseButtonDblClick;
}

std::unique_ptr<QKeyEvent> copyOf(const QKeyEvent &e)
{
    auto copy = std::make_unique<QKeyEvent>(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(),
                                            e.nativeModifiers(), e.text(), e.isAutoRepeat(), e.count());
    copy->setTimestamp(e.timestamp());
    return copy;
}

// The nearest window class around the widget, not crossing into another top-level widget (a
// message box over a window is not part of it). Null inside a data window control: its keys go
// to its own key notification (ue_key_down), not to the window's key event, so a key the control
// passes on to the window is not acted on twice.
Window *owningWindow(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<Window *>(w))
            return window;
        if (qobject_cast<DataWindow *>(w))
            return nullptr;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

QWindow *parentOf(const QWindow *window)
{
    return window->parent() ? window->parent() : window->transientParent();
}

#if LUDMOX_X11
xcb_connection_t *xConnection()
{
    auto *x = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x ? x->connection() : nullptr;
}
#endif

// The window Qt counts as having the keyboard, while it is shown: one that went before Qt heard
// that the keyboard left it has none.
QWindow *shownFocusWindow()
{
    QWindow *focus = QGuiApplication::focusWindow();
    return focus && focus->isVisible() ? focus : nullptr;
}

} // namespace

bool takesKeyboard(const QWidget &window)
{
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    if (window.testAttribute(Qt::WA_ShowWithoutActivating))
        return false;
    return !(window.windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint));
}

bool blockedByModal(const QWindow *window)
{
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!window || !modal || !modal->isVisible() || window == modal
        || modal->isAncestorOf(window, QWindow::IncludeTransients))
        return false;
    if (window->type() == Qt::Popup || window->type() == Qt::ToolTip)
        return false;
    if (modal->modality() != Qt::WindowModal)
        return true;
    // A window-modal one blocks only the windows it stands over and theirs.
    for (const QWindow *over = parentOf(modal); over; over = parentOf(over)) {
        for (const QWindow *w = window; w; w = parentOf(w)) {
            if (w == over)
                return true;
        }
    }
    return false;
}

KeyOwner::KeyOwner(std::unique_ptr<SystemKeyboard> keyboard, QObject *parent)
    : QObject(parent), m_previous(installed), m_keyboard(std::move(keyboard)), m_clock([] {
          return qint64(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count());
      })
{
    installed = this;
    qApp->installEventFilter(this);
    m_patience.setSingleShot(true);
    m_patience.setInterval(PatienceMs);
    connect(&m_patience, &QTimer::timeout, this, [this] {
        // Work awaited outside the queue always comes to an end: a key handed on before it
        // would land where that work has not put its value yet.
        if (awaitsWork()) {
            m_patience.start();
            return;
        }
        m_coming = nullptr;
        release(true);
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        qCDebug(lcKeys) << "Qt's keyboard window:" << nameOf(now);
        scheduleRelease();
    });
    if (m_keyboard) {
        m_reclaim = std::make_unique<KeyboardReclaim>(
            *m_keyboard, [this] { return comingWindow(); }, [this] { return lastShown(); },
            [this](QWindow &to) { m_handedTo = &to; });
    }
    // The program waits for the user: what it does next, until a key or a click goes on, no
    // input asked for.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(qApp->thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_inputGoneOn && heldKeys() == 0 && settled())
                m_inputGoneOn = false;
        });
    }
    setPostQueueIdleHandler([] {
        if (installed)
            installed->release();
    });
}

KeyOwner::~KeyOwner()
{
    if (installed == this)
        installed = m_previous;
    if (!installed)
        setPostQueueIdleHandler({});
}

KeyOwner *KeyOwner::current()
{
    return installed;
}

void KeyOwner::ensureInstalled()
{
    if (installed || !qApp)
        return;
    // Elsewhere than on X through Qt, which cannot tell where the keyboard is: nothing else would
    // give the keyboard back to the window under one that goes.
    auto *owner = new KeyOwner(makeSystemKeyboard(), qApp);
#if LUDMOX_X11
    if (xcb_connection_t *connection = xConnection()) {
        owner->m_relay = new BlockedKeyRelay(
            [connection](const BlockedKeyRelay::RawEvent &key, std::uint32_t to) {
                xcb_send_event(connection, false, to, XCB_EVENT_MASK_NO_EVENT, key.data());
                xcb_flush(connection);
            },
            owner);
        qApp->installNativeEventFilter(owner->m_relay);
        // Installed last, it reads each event first.
        owner->m_popupGrabNews = std::make_unique<PopupGrabNews>();
        qApp->installNativeEventFilter(owner->m_popupGrabNews.get());
    }
#endif
}

int KeyOwner::heldKeys() const
{
    int held = int(m_held.size() + m_kept.size());
    if (m_relay)
        held += m_relay->keptKeys() + m_relay->keysOnTheirWay();
    return held;
}

void KeyOwner::timerSet(Window &window, int intervalMs)
{
    m_busy.removeAll(nullptr);
    m_busy.removeAll(&window);
    if (intervalMs > 0 && intervalMs < BusyTimerMs)
        m_busy.append(&window);
    else
        scheduleRelease();
}

bool KeyOwner::busy() const
{
    for (const QPointer<Window> &window : m_busy) {
        if (window && window->isTimerRunning() && !window->isShuttingDown())
            return true;
    }
    return false;
}

// The window the keys go to: the active one, while it is shown, not closing and blocked by no
// modal window shown over it.
QWidget *KeyOwner::keyboardWindow() const
{
    QWidget *active = QApplication::activeWindow();
    if (!active || !active->isVisible() || blockedByModal(active->windowHandle()))
        return nullptr;
    if (auto *window = qobject_cast<Window *>(active); window && window->isShuttingDown())
        return nullptr;
    return active;
}

QWidget *KeyOwner::comingWindow() const
{
    QWidget *coming = m_coming;
    return coming && coming->isVisible() && !coming->isActiveWindow() ? coming : nullptr;
}

// The window activated last that is still shown, passing over `leaving` and the windows it
// holds; null when none is.
QWidget *KeyOwner::lastShown(const QWidget *leaving) const
{
    for (auto it = m_activated.crbegin(); it != m_activated.crend(); ++it) {
        QWidget *window = *it;
        if (window && window != leaving && window->isVisible() && !(leaving && leaving->isAncestorOf(window)))
            return window;
    }
    return nullptr;
}

bool KeyOwner::settled() const
{
    if (hasRunnablePostedCalls() || busy())
        return false;
    // A pop-up menu or list takes its keys as soon as it is open.
    if (QApplication::activePopupWidget())
        return true;
    // A message box or response window has closed and the script that opened it has not gone on
    // yet: it may open the next one.
    if (modalLevel() > 0 && !QGuiApplication::modalWindow())
        return false;
    return !comingWindow() && keyboardWindow();
}

bool KeyOwner::eventFilter(QObject *watched, QEvent *event)
{
    if (installed != this)
        return false;
    const QEvent::Type type = event->type();
    if (isKey(type)) {
        // What the window system hands to a window; the keys handed on here go on.
        if (watched->isWindowType() && event->spontaneous()) {
            // The key handed on comes once; a key that comes while it is at work in an event loop
            // of its own (a dialog it opened) is the window system's, and waits behind the keys
            // held before it.
            if (type == QEvent::ShortcutOverride ? m_keyHandedOn : std::exchange(m_keyHandedOn, false))
                return false;
            return typed(*static_cast<QWindow *>(watched), *static_cast<QKeyEvent *>(event));
        }
        if (type == QEvent::KeyPress && watched->isWidgetType()) {
            if (event->spontaneous())
                m_inputGoneOn = true;
            const auto &key = *static_cast<QKeyEvent *>(event);
            // A message box answers to a button's letter alone as well.
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                if (QAbstractButton *button = letterButton(*box, key))
                    return clickAtOnce(*button);
            }
            raiseKeyEvent(*static_cast<QWidget *>(watched), key);
        }
        return false;
    }
    // A shortcut takes the key handed on: the window does not get it.
    if (type == QEvent::Shortcut) {
        m_keyHandedOn = false;
        m_inputGoneOn = true;
    }
    if (type == QEvent::Shortcut && watched->isWidgetType()) {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const auto &shortcut = *static_cast<QShortcutEvent *>(event);
        if (!button || shortcut.isAmbiguous() || button->shortcut() != shortcut.key() || !button->isEnabled())
            return false;
        return clickAtOnce(*button);
    }
    // The menu key's pop-up menu, which the window system sends ahead of the key itself: it waits
    // behind the keys held, as the key does.
    if (type == QEvent::ContextMenu && watched->isWindowType() && event->spontaneous())
        return contextMenu(*static_cast<QWindow *>(watched), *static_cast<QContextMenuEvent *>(event));
    if (isMouseButton(type) && event->spontaneous()) {
        if (watched->isWindowType() && m_handingOn == 0)
            return mouseButton(*static_cast<QWindow *>(watched), *static_cast<QMouseEvent *>(event));
        if (type == QEvent::MouseButtonPress && watched->isWidgetType()) {
            m_inputGoneOn = true;
            // A press on another window than the one coming: the user chose that one.
            if (m_coming && static_cast<QWidget *>(watched)->window() != m_coming)
                m_coming = nullptr;
        }
        return false;
    }
    if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
        return false;
    auto &window = *static_cast<QWidget *>(watched);
    switch (type) {
    case QEvent::Show: shown(window); break;
    case QEvent::Hide:
        if (&window == m_keptPast)
            giveBackKept();
        scheduleRelease();
        break;
    case QEvent::WindowActivate: activated(window); break;
    default: break;
    }
    return false;
}

void KeyOwner::takeInputOnItsWay(QWidget *box)
{
    const bool outer = std::exchange(m_takingInput, true);
    // Twice: a pass delivers the input Qt has made events of, and makes events of what the
    // connection has read meanwhile, which the next pass delivers.
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::processEvents();
    m_takingInput = outer;
    if (!box || m_inputGoneOn)
        return;
    // A box over the box kept past already closes first: the keys wait for the one under it.
    if (!m_keptPast) {
        m_keptPast = box;
        m_keptPastComing = true;
        connect(box, &QObject::destroyed, this, [this, box] {
            if (m_keptPast == box)
                giveBackKept();
        });
    }
    keepHeld();
}

void KeyOwner::keepHeld()
{
    qCDebug(lcKeys) << "kept past a box:" << m_held.size();
    for (Held &held : m_held)
        m_kept.push_back(std::move(held));
    m_held.clear();
}

void KeyOwner::giveBackKept()
{
    m_keptPast = nullptr;
    m_keptPastComing = false;
    // Typed before any key held now.
    for (; !m_kept.empty(); m_kept.pop_back())
        m_held.push_front(std::move(m_kept.back()));
    scheduleRelease();
}

void KeyOwner::refused(QWidget *box)
{
    qCDebug(lcKeys) << "refused, the keys held dropped:" << m_held.size();
    bool pressDropped = false;
    for (const Held &held : m_held) {
        const auto *key = std::get_if<std::unique_ptr<QKeyEvent>>(&held.input);
        pressDropped = pressDropped || (key && (*key)->type() == QEvent::KeyPress);
    }
    m_held.clear();
    m_patience.stop();
    m_refusal = box;
    m_refusalShownAt = -1;
    m_lastPressAt = -1;
    // The keys held were typed a moment ago, one after another: one sound for them all.
    if (pressDropped)
        dropped(nullptr);
#if LUDMOX_X11
    if (m_relay)
        m_relay->drop(box, [this] { dropped(nullptr); });
#endif
}

bool KeyOwner::refusalUnseen() const
{
    if (!m_refusal)
        return false;
    // On its way it is unseen; once gone, it takes nothing more.
    if (!m_refusal->isVisible())
        return m_refusalShownAt < 0;
    if (!m_refusal->isActiveWindow() || m_refusalShownAt < 0)
        return true;
    return m_clock() - std::max(m_refusalShownAt, m_lastPressAt) < QuietMs;
}

// A key press dropped (none: one the relay dropped, or those held when a refusal came): heard,
// and the keyboard is not quiet.
void KeyOwner::dropped(const QKeyEvent *key)
{
    if (key && key->type() != QEvent::KeyPress)
        return;
    m_lastPressAt = m_clock();
    if (m_beep)
        m_beep();
    else
        beep();
}

bool KeyOwner::typed(QWindow &window, QKeyEvent &event)
{
    if (refusalUnseen()) {
        if (event.type() != QEvent::ShortcutOverride)
            dropped(&event);
        event.accept();
        return true;
    }
    // The box has been seen: every key is its now, however close together.
    m_refusal = nullptr;
    if (goesOnNow(window))
        return false;
    // A key typed at a window of the program while none has the keyboard: it is the program's,
    // if one of its windows has just gone.
    if (event.type() == QEvent::KeyPress && !shownFocusWindow() && !comingWindow() && m_reclaim)
        m_reclaim->keyCame();
    // Accepted, the override lets the press come as a key, to be held with the others; Qt's
    // shortcut handling sees it when it is handed on.
    if (event.type() != QEvent::ShortcutOverride) {
        qCDebug(lcKeys) << "held:" << nameOf(event) << "typed at" << nameOf(&window);
        m_held.push_back({copyOf(event), &window});
        scheduleRelease();
    }
    event.accept();
    return true;
}

bool KeyOwner::goesOnNow(const QWindow &window) const
{
    if (!m_held.empty() || m_takingInput || !settled())
        return false;
    const QWidget *keyboard = keyboardWindow();
    return QApplication::activePopupWidget() || (keyboard && keyboard->windowHandle() == &window);
}

bool KeyOwner::contextMenu(QWindow &window, QContextMenuEvent &event)
{
    if (event.reason() != QContextMenuEvent::Keyboard)
        return false;
    // Its key is dropped for a refusal not seen yet: so is the menu.
    if (refusalUnseen()) {
        event.accept();
        return true;
    }
    if (goesOnNow(window))
        return false;
    qCDebug(lcKeys) << "held: the menu key's pop-up menu, typed at" << nameOf(&window);
    m_held.push_back({std::unique_ptr<QContextMenuEvent>(static_cast<QContextMenuEvent *>(event.clone())), &window});
    scheduleRelease();
    event.accept();
    return true;
}

bool KeyOwner::mouseButton(QWindow &window, QMouseEvent &event)
{
    if (m_held.empty() && !m_takingInput)
        return false;
    // A double click is Qt's reading of two presses: the second one handed on makes it again.
    if (event.type() != QEvent::MouseButtonDblClick)
        m_held.push_back({std::unique_ptr<QMouseEvent>(static_cast<QMouseEvent *>(event.clone())), &window});
    return true;
}

// A button's letter (its shortcut, its mnemonic) clicks it at once: Qt shows the click for a
// tenth of a second first, and a key typed after it would reach the window the click is to close.
bool KeyOwner::clickAtOnce(QAbstractButton &button)
{
    // The focus moves as Qt's shown click moves it: only to a check box or the like.
    if (button.isCheckable() && (button.focusPolicy() & Qt::ClickFocus))
        button.setFocus(Qt::ShortcutFocusReason);
    button.click();
    return true;
}

QAbstractButton *KeyOwner::letterButton(const QMessageBox &box, const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return nullptr;
    for (QAbstractButton *button : box.buttons()) {
        const QKeySequence shortcut = button->shortcut();
        if (!shortcut.isEmpty() && shortcut[0].key() == key.key() && button->isEnabled())
            return button;
    }
    return nullptr;
}

void KeyOwner::raiseKeyEvent(QWidget &receiver, const QKeyEvent &event)
{
    // An unhandled press travels up to the parents in the same delivery; only its first
    // sighting counts.
    const quint64 delivery = KeyPressDelivery::numberOf(&event);
    if (delivery != 0 && delivery == m_lastDelivery)
        return;
    m_lastDelivery = delivery;
    Window *window = owningWindow(&receiver);
    if (!window || window->isClosing())
        return;
    const KeyCode code = keyCodeFromQt(event.key(), event.modifiers());
    if (code.code != 0)
        triggerEvent(window, "key", long(code.code), long(code.flags));
}

void KeyOwner::shown(QWidget &window)
{
    if (window.isModal())
        ++m_modalsShown;
    if (!takesKeyboard(window)) {
        scheduleRelease();
        return;
    }
    QWindow *handle = window.windowHandle();
    // One shown while the user is elsewhere is not on its way to the keyboard.
    const bool coming = !window.isActiveWindow() && (!m_reclaim || !handle || m_reclaim->showing(*handle));
    qCDebug(lcKeys) << "shown:" << nameOf(&window)
                    << (window.isActiveWindow() ? "active"
                        : coming                ? "coming"
                                                : "aside");
    if (coming)
        m_coming = &window;
    m_watched.removeAll(nullptr);
    if (!handle || m_watched.contains(handle))
        return;
    m_watched.append(handle);
    // Emitted as Qt hides the window, before the window system unmaps it.
    connect(handle, &QWindow::visibleChanged, this, [this, widget = QPointer<QWidget>(&window)](bool visible) {
        if (!visible && widget)
            hiding(*widget);
    });
}

void KeyOwner::hiding(QWidget &window)
{
    const bool coming = m_coming == &window;
    if (coming)
        m_coming = nullptr;
    scheduleRelease();
    // Asked of the window system before this window's going is counted: Qt may not have heard yet
    // that the user took the keyboard to another program or desktop, and still count a window of
    // the program as having it.
    const bool elsewhere = m_reclaim && m_reclaim->userElsewhere();
    // Where the keyboard ends is looked at once the window has gone: the window manager may
    // leave it with no window, this one may have had it from the window manager before Qt was
    // told, and Qt drops a window it counts as having it without a word as the window goes.
    if (m_reclaim)
        m_reclaim->windowGone();
    // Only the program in use hands the keyboard on: it has the keyboard now (the window system
    // tells of no user elsewhere, and Qt of a window of the program with it), in this window or,
    // while this one has not been activated yet, in another. The keyboard is on its way to this
    // one when it was handed here and no window has been activated since (a message box closed
    // over it, and its script closes it at once): the window system has not told of the move
    // yet, and left alone the keyboard would go down with this window.
    QWindow *focus = QGuiApplication::focusWindow();
    const bool handedHere = m_handedTo && m_handedTo == window.windowHandle();
    qCDebug(lcKeys) << "hiding:" << nameOf(&window) << "coming:" << coming << "handed here:" << handedHere
                    << "Qt's keyboard window:" << nameOf(focus) << "the user elsewhere:" << elsewhere;
    if (!m_keyboard || elsewhere || (!focus && !handedHere)
        || (!coming && !handedHere && focus != window.windowHandle()))
        return;
    QWidget *to = lastShown(&window);
    if (!to && m_coming && m_coming != &window && m_coming->isVisible())
        to = m_coming;
    if (to && to->windowHandle()) {
        qCDebug(lcKeys) << "the keyboard handed on to" << nameOf(to);
        m_handedTo = to->windowHandle();
        m_keyboard->give(*to->windowHandle(), false);
    }
}

void KeyOwner::activated(QWidget &window)
{
    qCDebug(lcKeys) << "activated:" << nameOf(&window);
    m_activated.removeAll(&window);
    m_activated.removeAll(nullptr);
    m_activated.append(&window);
    m_handedTo = nullptr;
    if (m_coming == &window)
        m_coming = nullptr;
    if (m_refusal == &window && m_refusalShownAt < 0)
        m_refusalShownAt = m_clock();
    if (&window == m_keptPast && std::exchange(m_keptPastComing, false))
        keepHeld();
    scheduleRelease();
}

void KeyOwner::scheduleRelease()
{
    if (m_held.empty())
        return;
    // Something happened: the keys have waited for nothing only from now.
    m_patience.start();
    if (m_releaseScheduled)
        return;
    m_releaseScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_releaseScheduled = false;
            release();
        },
        Qt::QueuedConnection);
}

// Where a key goes that waited too long: to the window on its way to the keyboard, else the one
// with it, else the one activated last that is still shown, else the one it came to; a window a
// modal one blocks would drop it: it is the modal one's.
QWindow *KeyOwner::receiverWhenUnsettled(const Held &held) const
{
    QWidget *to = comingWindow();
    if (!to)
        to = keyboardWindow();
    if (!to)
        to = lastShown();
    QWindow *window = to ? to->windowHandle() : nullptr;
    if (!window && held.window && held.window->isVisible())
        window = held.window;
    return blockedByModal(window) ? QGuiApplication::modalWindow() : window;
}

void KeyOwner::release(bool whetherSettledOrNot)
{
    // A key handed on below may open a message box or dialog in its own handling (a check
    // refusing what was typed, Save as PDF's file dialog): the keys held then are for it and go
    // to it from its own event loop, or it would wait for them for ever. Calls run from the
    // same loop (a script yielding) hand nothing on: the key in hand is not done.
    const int loopLevel = QThread::currentThread()->loopLevel();
    if (m_releasing && loopLevel <= m_releasingLoop)
        return;
    const bool outer = std::exchange(m_releasing, true);
    const int outerLoop = std::exchange(m_releasingLoop, loopLevel);
    bool handed = false;
    while (!m_held.empty() && (whetherSettledOrNot || settled())) {
        Held held = std::move(m_held.front());
        m_held.pop_front();
        QWindow *to = nullptr;
        if (std::holds_alternative<std::unique_ptr<QMouseEvent>>(held.input)) {
            // Where it was pressed, unless that window has gone meanwhile.
            to = held.window && held.window->isVisible() ? held.window.data() : nullptr;
        } else if (!settled()) {
            to = receiverWhenUnsettled(held);
            qCDebug(lcKeys) << "a key that waited too long goes to" << nameOf(to);
        } else if (QWidget *keyboard = keyboardWindow()) {
            to = keyboard->windowHandle();
        } else {
            // A pop-up without a window with the keyboard under it.
            to = QApplication::activePopupWidget()->windowHandle();
        }
        if (to)
            handOn(held, to);
        whetherSettledOrNot = false;
        handed = true;
    }
    if (m_held.empty())
        m_patience.stop();
    else if (handed || !m_patience.isActive())
        m_patience.start();
    m_releasing = outer;
    m_releasingLoop = outerLoop;
}

void KeyOwner::handOn(Held &held, QWindow *to)
{
    ++m_handingOn;
    std::visit(
        [this, to](auto &input) {
            using Input = std::decay_t<decltype(*input)>;
            if constexpr (std::is_same_v<Input, QKeyEvent>) {
                qCDebug(lcKeys) << "handed on:" << nameOf(*input) << "to" << nameOf(to);
                m_keyHandedOn = true;
                qt_handleKeyEvent(to, input->type(), input->key(), input->modifiers(), input->text(),
                                  input->isAutoRepeat(), ushort(input->count()));
                m_keyHandedOn = false;
            } else if constexpr (std::is_same_v<Input, QContextMenuEvent>) {
                qCDebug(lcKeys) << "handed on: the menu key's pop-up menu to" << nameOf(to);
                QCoreApplication::sendEvent(to, input.get());
            } else {
                qt_handleMouseEvent(to, input->position(), input->globalPosition(), input->buttons(), input->button(),
                                    input->type(), input->modifiers(), int(input->timestamp()));
            }
        },
        held.input);
    --m_handingOn;
}

} // namespace rt
