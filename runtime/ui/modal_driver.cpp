/*
 * Keeps the caller waiting while a modal window is open, then puts the user back where they were.
 * modalDriver() hands out the one installed driver and setModalDriver() exchanges it. The
 * event-loop driver nests a QEventLoop inside a FocusReturn, while the scripted one plays the
 * user's part between calls to Yield().
 */
#include "ui/modal_driver.h"

#include "core/events.h"
#include "ui/data_window.h"
#include "ui/window.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace rt {

namespace {

std::unique_ptr<ModalDriver> &installed()
{
    static std::unique_ptr<ModalDriver> driver = std::make_unique<EventLoopModalDriver>();
    return driver;
}

} // namespace

ModalDriver::~ModalDriver() = default;

void EventLoopModalDriver::run(Window &window)
{
    // A window closed during its own opening has already sent closed, so a loop started now would
    // have nothing to end it.
    if (window.isClosed())
        return;
    // Declared before the loop, so its destructor gives the focus back once exec() has returned.
    const FocusReturn focusReturn;
    QEventLoop loop;
    QObject::connect(&window, &Window::closed, &loop, &QEventLoop::quit);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

FocusReturn::FocusReturn()
    : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()), m_placements(scriptPlacements())
{
    for (QWidget *w = m_focus; w; w = w->parentWidget()) {
        if (qobject_cast<DataWindow *>(w)) {
            m_focus = w;
            break;
        }
    }
}

FocusReturn::~FocusReturn()
{
    // The window manager may hand the activation to any window once the modal one has gone;
    // the user goes on where they were, so a sheet's keys and menu keep working.
    if (m_window && m_window->isVisible())
        m_window->activateWindow();
    if (m_focus && m_focus->isVisible() && scriptPlacements() == m_placements)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

void ScriptedModalDriver::on(const QString &className, Action action)
{
    m_actions.insert(className.toLower(), std::move(action));
}

void ScriptedModalDriver::run(Window &window)
{
    // Posted calls and the action may close or delete the window, so the guard is asked again
    // after each of them.
    QPointer<Window> guard(&window);
    const QString name = window.className();
    m_opened << name;
    Yield();
    const auto it = m_actions.constFind(name.toLower());
    if (it == m_actions.cend()) {
        m_unhandled << name;
    } else if (guard && !guard->isClosed()) {
        const Action action = *it;
        action(window);
    }
    if (guard && !guard->isClosed())
        Yield();
    if (guard && !guard->isClosed()) {
        if (it != m_actions.cend())
            m_leftOpen << name;
        guard->closeWithoutQuery();
    }
}

std::unique_ptr<ModalDriver> setModalDriver(std::unique_ptr<ModalDriver> driver)
{
    if (!driver)
        driver = std::make_unique<EventLoopModalDriver>();
    // The old driver lands in the parameter and goes to the caller, who then owns it; installed()
    // is never left null.
    std::swap(driver, installed());
    return driver;
}

ModalDriver &modalDriver()
{
    return *installed();
}

} // namespace rt
