#pragma once
// Waits while a modal (response) window is open. The real driver runs a nested event loop
// until the window closes; tests install a ScriptedModalDriver that acts for the user.
// The modal level of the post queue is already raised by the open (ui/window_open.h).
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace rt {

class Window;

class ModalDriver
{
public:
    virtual ~ModalDriver();
    // Returns once `window` has closed (or been destroyed).
    virtual void run(Window &window) = 0;
};

// Gives the activation and the focus back to the window and control that had them when it
// was made, once a modal window or message box it brackets has closed. A field of a data
// window control goes back as the control, which puts the caret on its current item (the
// modal window's work may have moved it); when a script placed the cursor meanwhile, only
// the activation goes back.
class FocusReturn
{
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    quint64 m_placements = 0;
};

class EventLoopModalDriver : public ModalDriver
{
public:
    void run(Window &window) override;
};

// Acts for the user: the action registered for the window's class (case-insensitive) gets the
// open window, after the calls the window posted while opening have run, and typically sets
// fields and calls CloseWithReturn. Calls posted by the action run afterwards, while the
// window is still open. A window still open after that is closed (without closequery), and its
// class is recorded in leftOpen(); a class without an action is recorded in unhandled().
class ScriptedModalDriver : public ModalDriver
{
public:
    using Action = std::function<void(Window &window)>;

    void on(const QString &className, Action action);
    void run(Window &window) override;

    const QStringList &opened() const { return m_opened; }
    const QStringList &unhandled() const { return m_unhandled; }
    const QStringList &leftOpen() const { return m_leftOpen; }

private:
    QHash<QString, Action> m_actions;
    QStringList m_opened;
    QStringList m_unhandled;
    QStringList m_leftOpen;
};

// Installs the driver for every later modal window and returns the one it replaces; null
// installs an EventLoopModalDriver.
std::unique_ptr<ModalDriver> setModalDriver(std::unique_ptr<ModalDriver> driver);
ModalDriver &modalDriver();

} // namespace rt
