#pragma once
// The scripts' functions for opening and closing windows.
//
// Every open runs the window's create event, its controls' constructor events and its open
// event, then shows it. A Response window is modal: the open raises the post queue's modal
// level (core/events.h) before its events run and returns only when the window has closed;
// the wait itself is the installed ModalDriver's (ui/modal_driver.h). A class the open guard
// refuses (ClassRegistry::setOpenGuard) is not created and the open returns -1. Opening by a
// name that no window class is registered under logs the name and tells the user (a message
// box through the prompter) before it returns -1, so a missing form never fails in silence.
#include "core/message.h"
#include "ui/class_registry.h"
#include "ui/window.h"

#include <QPointer>
#include <QVariant>

namespace rt {

class MdiFrame;

// Whether the object exists and, for a window, has not been closed.
bool IsValid(const QObject *object);
template <class T>
bool IsValid(const QPointer<T> &p)
{
    return IsValid(static_cast<const QObject *>(p.data()));
}

namespace detail {
// Shows a created window as described above; `parent` is the owner of a popup, response or
// child window (for a response window, the active window when null).
long openWindow(Window *window, QWidget *parent);
long openSheet(Window *sheet, MdiFrame *frame);
bool mayOpen(const QMetaObject &mo);
} // namespace detail

// Single instance: when `var` holds an open window it is brought to the front and nothing is
// created; otherwise a new T is opened and kept in `var`. 1 on success, -1 when refused.
template <class T>
long Open(QPointer<T> &var, QWidget *parent = nullptr)
{
    if (IsValid(var)) {
        var->bringToTop();
        return 1;
    }
    if (!detail::mayOpen(T::staticMetaObject))
        return -1;
    T *window = new T();
    var = window;
    return detail::openWindow(window, parent);
}

// The same by class name, through the registry; -1 for an unknown (reported) or refused class.
long Open(QPointer<Window> &var, const QString &className, QWidget *parent = nullptr);

// Sets the message object's parameter (the others emptied), then opens as Open does.
template <class T, class P>
long OpenWithParm(QPointer<T> &var, const P &parm, QWidget *parent = nullptr)
{
    message().setParm(parm);
    return Open(var, parent);
}
template <class P>
long OpenWithParm(QPointer<Window> &var, const P &parm, const QString &className, QWidget *parent = nullptr)
{
    message().setParm(parm);
    return Open(var, className, parent);
}

// A new sheet of `frame` every time, cascaded from the front sheet at the class's own size.
// Returns the sheet, or null for an unknown (reported) or refused class or a null frame.
Window *OpenSheet(const QString &className, MdiFrame *frame);
template <class T>
long OpenSheet(QPointer<T> &var, MdiFrame *frame)
{
    if (!frame || !detail::mayOpen(T::staticMetaObject))
        return -1;
    T *sheet = new T();
    var = sheet;
    return detail::openSheet(sheet, frame);
}
long OpenSheet(QPointer<Window> &var, const QString &className, MdiFrame *frame);
template <class P>
long OpenSheetWithParm(QPointer<Window> &var, const P &parm, const QString &className, MdiFrame *frame)
{
    message().setParm(parm);
    return OpenSheet(var, className, frame);
}

// Stores the return value in the message object and closes the window (see Window::Close).
// The value is stored even when the close is already under way, so a window may return a
// value from its own close event.
template <class P>
long CloseWithReturn(Window *window, const P &value)
{
    if (!IsValid(window))
        return -1;
    message().setParm(value);
    return window->Close();
}

long Close(Window *window);

} // namespace rt
