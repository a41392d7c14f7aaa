#include "ui/keyboard_reclaim.h"

#include "ui/system_keyboard.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <QWindow>

namespace rt {

namespace {

Q_LOGGING_CATEGORY(lcKeys, "rt.keys", QtWarningMsg)

using In = SystemKeyboard::In;

QString nameOf(const QWidget *window)
{
    return window ? QString::fromLatin1(window->metaObject()->className()) : QStringLiteral("none");
}

} // namespace

KeyboardReclaim::KeyboardReclaim(SystemKeyboard &keyboard, Coming coming, LastShown lastShown, Given given,
                                 QObject *parent)
    : QObject(parent),
      m_keyboard(keyboard),
      m_coming(std::move(coming)),
      m_lastShown(std::move(lastShown)),
      m_given(std::move(given))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (look(true) || --m_tries <= 0)
            stop();
        else
            m_timer.start();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        if (now) {
            m_hadKeyboard = true;
            m_left = false;
            m_desktop = m_keyboard.desktop();
        } else if (!looking()) {
            // No window of the program went: the user took the keyboard elsewhere.
            m_left = true;
        }
    });
}

void KeyboardReclaim::windowGone()
{
    // The user had taken the keyboard elsewhere before: it is theirs, wherever it is.
    if (desktopLeft())
        m_left = true;
    if (m_left)
        return;
    m_tries = Tries;
    m_timer.start();
}

void KeyboardReclaim::keyCame()
{
    if (looking() && look(false))
        stop();
}

void KeyboardReclaim::stop()
{
    m_tries = 0;
    m_timer.stop();
}

bool KeyboardReclaim::look(bool evenInOwnWindow)
{
    // Qt knows of a window of the program with it.
    if (const QWindow *focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return true;
    const In in = m_keyboard.where();
    QWidget *coming = m_coming();
    qCDebug(lcKeys) << "the keyboard looked for:" << int(in) << "coming:" << nameOf(coming);
    switch (in) {
    case In::Unknown: return true;
    case In::AnotherProgram: m_left = true; return true;
    // The frame of a window gone, or a window of the program about to be told it has it.
    case In::WindowManager: return false;
    case In::ThisProgram:
        if (coming)
            return false;
        if (!evenInOwnWindow)
            return false;
        break;
    case In::NoWindow: break;
    }
    if (desktopLeft()) {
        m_left = true;
        return true;
    }
    QWidget *to = coming ? coming : m_lastShown();
    QWindow *handle = to ? to->windowHandle() : nullptr;
    if (!handle || to->isMinimized() || !m_keyboard.onScreen(*handle))
        return true;
    qCDebug(lcKeys) << "the keyboard taken back for" << nameOf(to);
    m_keyboard.give(*handle, in == In::ThisProgram);
    m_given(*handle);
    return true;
}

bool KeyboardReclaim::desktopLeft() const
{
    return m_hadKeyboard && m_keyboard.desktop() != m_desktop;
}

bool KeyboardReclaim::userElsewhere() const
{
    // Shown as the program starts: for the user who started it.
    if (!m_hadKeyboard)
        return false;
    // Asked of the window system, not of Qt: Qt hears that the keyboard left a while after it
    // did, and a window shown or gone meanwhile would take it on the desktop the user went to.
    switch (m_keyboard.where()) {
    case In::AnotherProgram: return true;
    // Where the user took it when it left the program with no window of it going, or the
    // desktop the user went to keeps it.
    case In::NoWindow:
    case In::Unknown: return (m_left && !looking()) || desktopLeft();
    case In::WindowManager: return desktopLeft();
    case In::ThisProgram: return false;
    }
    return false;
}

bool KeyboardReclaim::showing(QWindow &window)
{
    const bool elsewhere = userElsewhere();
    qCDebug(lcKeys) << "shown while the user is elsewhere:" << elsewhere;
    m_keyboard.showAside(window, elsewhere);
    return !elsewhere;
}

} // namespace rt
