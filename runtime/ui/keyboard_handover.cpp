/*
 * One event filter on the application sees the events of its widgets and acts on top-level
 * windows. A Show ties the window's QWindow to hiding(); a WindowActivate records the order from
 * which hiding() picks the next window. m_coming holds the window last shown without being active,
 * until it is activated or hidden or another takes its place. Moving the focus is left to a
 * callback, so only ensureInstalled() deals with xcb.
 */
#include "ui/keyboard_handover.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace rt {

namespace {

// Set by ensureInstalled() alone; the destructor clears it, so a later call can install anew.
KeyboardHandover *installed = nullptr;

} // namespace

void KeyboardHandover::ensureInstalled()
{
    if (installed || !qApp)
        return;
    auto *x = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x || !x->connection())
        return;
    xcb_connection_t *connection = x->connection();
    // Straight to the X server, not through the window manager (which would act only after
    // the unmap): the server moves the focus before it reads the unmap that follows.
    installed = new KeyboardHandover(
        [connection](QWindow &to) {
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(to.winId()), XCB_CURRENT_TIME);
            xcb_flush(connection);
        },
        qApp);
}

KeyboardHandover::KeyboardHandover(Focus focus, QObject *parent) : QObject(parent), m_focus(std::move(focus))
{
    qApp->installEventFilter(this);
}

KeyboardHandover::~KeyboardHandover()
{
    if (installed == this)
        installed = nullptr;
}

bool KeyboardHandover::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    if (event->type() == QEvent::Show && takesKeyboard(*widget)) {
        shown(*widget);
    } else if (event->type() == QEvent::WindowActivate) {
        m_activated.activated(widget);
        if (m_coming == widget)
            m_coming = nullptr;
    }
    return false;
}

void KeyboardHandover::shown(QWidget &window)
{
    if (!window.isActiveWindow())
        m_coming = &window;
    QWindow *handle = window.windowHandle();
    m_watched.removeAll(nullptr);
    // A window shown again with the same QWindow is already connected; a second connection would
    // run hiding() twice for one hide.
    if (!handle || m_watched.contains(handle))
        return;
    m_watched.append(handle);
    // Emitted as Qt hides the window, before the window system unmaps it.
    connect(handle, &QWindow::visibleChanged, this, [this, widget = QPointer<QWidget>(&window)](bool visible) {
        if (!visible && widget)
            hiding(*widget);
    });
}

void KeyboardHandover::hiding(QWidget &window)
{
    const bool coming = m_coming == &window;
    if (coming)
        m_coming = nullptr;
    // A preview closed before its activation passes through m_coming although the frame still has
    // the focus; a background window fails both tests and moves nothing.
    if (!coming && QGuiApplication::focusWindow() != window.windowHandle())
        return;
    QWidget *to = m_activated.lastShown(&window);
    if (to && to->windowHandle())
        m_focus(*to->windowHandle());
}

} // namespace rt
