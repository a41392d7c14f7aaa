#pragma once
// Events and functions called by name, as the scripts do with TriggerEvent.
//
// An object's events are its Q_INVOKABLE member functions (or slots) named as the scripts name
// them; a name may be overloaded by argument count. Matching ignores case. Members that Qt's
// own classes declare (QWidget::close, show, ...) are not events, so triggering "close" on a
// plain widget finds nothing. An event whose name a Qt base class already uses for a member
// function is declared with a trailing underscore (close_, destroy_), so that it does not hide
// Qt's function; it answers to the name without the underscore. A descendant extends an event
// by calling the ancestor's member first, or overrides it by not calling it.
//
// An object may also carry instance scripts (setScript), for controls whose script belongs to
// the window that places them; an instance script takes precedence over a member of that name.
//
// Posting (PostEvent) puts a call into one FIFO queue. When queued calls run:
// - From the Qt event loop, after the script that posted has returned: posting never runs
//   anything, so a queued call never runs inside the script that posted it, unless that script
//   calls Yield.
// - Every call records the modal level at which it was posted. A message box or modal window
//   opened through the runtime raises the level while it is shown (ModalScope). At level L only
//   calls posted at level L or above run: the opener's calls wait until the box or window has
//   closed, while a modal window's own calls run while it is open. (A call still queued from a
//   higher level when that level ends runs at the lower one, in its place in the queue.)
// - A call posted by a call running from the queue goes to the end of the queue. One pass of
//   the event loop runs the calls queued when the pass began; what they post runs in the next.
// - A call whose object has been destroyed meanwhile is dropped.
// Any nested event loop the runtime opens (dialogs, pop-up menus) must hold a ModalScope, or
// the caller's posted calls would run inside it.
#include "core/value.h"

#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <type_traits>

class QObject;

namespace rt {

using EventArgs = QVariantList;
using Script = std::function<long(const EventArgs &args)>;

namespace detail {
// clang-format off
inline QVariant eventArg(const QVariant &v) { return v; }
inline QVariant eventArg(const char *utf8) { return QString::fromUtf8(utf8); }
inline QVariant eventArg(const QString &s) { return s; }
inline QVariant eventArg(bool b) { return b; }
inline QVariant eventArg(int v) { return qlonglong(v); }
inline QVariant eventArg(long v) { return qlonglong(v); }
inline QVariant eventArg(long long v) { return qlonglong(v); }
inline QVariant eventArg(double v) { return v; }
inline QVariant eventArg(const QDate &d) { return d; }
inline QVariant eventArg(const QDateTime &dt) { return dt; }
inline QVariant eventArg(const Value &v) { return QVariant::fromValue(v); }
inline QVariant eventArg(const Decimal &d) { return QVariant::fromValue(d); }
// clang-format on
template <class T>
requires std::is_pointer_v<T> && std::is_base_of_v<QObject, std::remove_pointer_t<T>> QVariant eventArg(T object)
{
    return QVariant::fromValue(static_cast<QObject *>(object));
}
// Reports a call that found no event, unless an OptionalEvents scope is open.
void reportMissingEvent(const QObject *target, QAnyStringView name, int argumentCount);
} // namespace detail

// Runs the event `name` of `target` at once with `args` and returns the script's result: its
// long (any integer return type), 0 for a script returning nothing or another type, -1
// without running anything when the object has no event of that name taking that many
// arguments (reported, see MissingEventReport) or `target` is null. Arguments convert to the
// parameter types (QString, integer types, double, bool, QDate, QDateTime, rt::Value,
// rt::Decimal; a QVariant parameter takes the argument as it is; a null QVariant argument
// gives the type's empty value). An argument that does not convert ("abc" for a long) runs
// nothing, logs a warning and gives -1.
long triggerEvent(QObject *target, QAnyStringView name, const EventArgs &args);

template <class... A>
long triggerEvent(QObject *target, QAnyStringView name, const A &...args)
{
    return triggerEvent(target, name, EventArgs{detail::eventArg(args)...});
}

// The same for an event the object may or may not have (one a descendant may define): finding
// none is not reported (see MissingEventReport).
long triggerOptionalEvent(QObject *target, QAnyStringView name, const EventArgs &args);

template <class... A>
long triggerOptionalEvent(QObject *target, QAnyStringView name, const A &...args)
{
    return triggerOptionalEvent(target, name, EventArgs{detail::eventArg(args)...});
}

// Whether `target` has an event `name` taking `argumentCount` arguments (member or script).
bool hasEvent(const QObject *target, QAnyStringView name, int argumentCount);

// Attaches a script to one object under an event name (case-insensitive); it receives the
// arguments as given and takes precedence over a member of that name. An empty function
// removes the script. The script goes away with the object.
void setScript(QObject *target, QAnyStringView name, Script script);

// Queues triggerEvent(target, name, args). False, and nothing queued, when `target` is null
// or has no such event for that many arguments (reported, see MissingEventReport). Functions
// are posted the same way.
bool postEvent(QObject *target, QAnyStringView name, const EventArgs &args);

template <class... A>
bool postEvent(QObject *target, QAnyStringView name, const A &...args)
{
    return postEvent(target, name, EventArgs{detail::eventArg(args)...});
}

// The same for an event the object may or may not have: finding none is not reported.
bool postOptionalEvent(QObject *target, QAnyStringView name, const EventArgs &args);

template <class... A>
bool postOptionalEvent(QObject *target, QAnyStringView name, const A &...args)
{
    return postOptionalEvent(target, name, EventArgs{detail::eventArg(args)...});
}

// Calling or posting by name an event the object lacks is most often a misspelt name, which
// the -1 / false alone would turn into a silent no-op. So, unless the call is one of the
// Optional ones above or runs inside an OptionalEvents scope, it is also reported (a null
// target is not): by default with a warning, once per event name and class; test binaries
// replace the report with a test failure.
using MissingEventReport = std::function<void(const QObject *target, const QString &name, int argumentCount)>;
// Replaces the report and returns the one it replaces; an empty function restores the
// default warning.
MissingEventReport setMissingEventReport(MissingEventReport report);

// While one is alive, calls by name that find no event are not reported: for code that
// raises events by a name it was handed, or a test of what a missing event does.
class OptionalEvents
{
public:
    OptionalEvents();
    ~OptionalEvents();
    OptionalEvents(const OptionalEvents &) = delete;
    OptionalEvents &operator=(const OptionalEvents &) = delete;
};

// Queues a call of the runtime's own; dropped when `context` is destroyed before it runs.
bool postCall(QObject *context, std::function<void()> call);

// Processes pending Qt events and runs the queued calls of the current modal level, including
// those they post, until none is left (stopping after 1000 passes, with a warning, should
// calls keep posting themselves).
void Yield();

// How many calls are queued (at any level).
int pendingPostedCalls();

// The current modal level: 0 at the start, one more for each open ModalScope.
int modalLevel();

// Work of the program's own that goes on outside the queue (a worker whose result a window
// puts in place) and that the keys typed meanwhile must wait for, as they wait for queued
// calls (ui/key_owner.h): while one is held at the current modal level or above, typed keys
// are held back; once the last is released they go on, in the order typed, to the window and
// field that then hold the focus. A message box opened meanwhile takes its own keys.
class AwaitedWork
{
public:
    AwaitedWork();
    // Releases it, if done() has not.
    ~AwaitedWork();
    AwaitedWork(const AwaitedWork &) = delete;
    AwaitedWork &operator=(const AwaitedWork &) = delete;

    void done();
    bool isDone() const { return m_done; }

private:
    int m_level = 0;
    bool m_done = false;
};

// Raises the modal level for its lifetime. Leaving it lets the calls of the level below run
// from the event loop.
class ModalScope
{
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};

} // namespace rt
