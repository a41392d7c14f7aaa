// The one queue behind postEvent; the rules are documented in core/events.h.
#include "core/post_queue.h"
#include "core/events.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtDebug>
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace rt {

namespace {

struct PostedCall
{
    // Becomes null when the target is destroyed, which lets runPass drop the call instead of
    // running it on a dead object.
    QPointer<QObject> target;
    QString name;
    EventArgs args;
    std::function<void()> call; // set for the runtime's own calls instead of a name
    int level = 0;
    quint64 sequence = 0;
};

class PostQueue
{
public:
    static PostQueue &instance()
    {
        static PostQueue queue;
        return queue;
    }

    void push(PostedCall call)
    {
        // The level at posting time decides when the call may run: one posted at level 0 is held
        // while a modal scope keeps the level at 1, and one posted at level 1 can run at 1 or at
        // 0.
        call.level = m_level;
        call.sequence = m_nextSequence++;
        m_calls.push_back(std::move(call));
        scheduleDrain();
    }

    // Runs, oldest first, the runnable calls queued before the pass began. Each is taken off
    // the queue just before it runs, so a nested pass (Yield, a modal window's loop) inside it
    // continues with the calls queued after it, never repeats one.
    void runPass()
    {
        // Calls posted during the pass get this number or a higher one and wait for the next pass,
        // so a call that posts itself again can't keep this one going. With 7 as the limit, only
        // calls numbered 0 to 6 run.
        const quint64 limit = m_nextSequence;
        while (true) {
            // The search starts over each time because the call just run may have added or removed
            // entries, which invalidates iterators, or changed the level.
            auto it = m_calls.begin();
            while (it != m_calls.end() && (it->sequence >= limit || it->level < m_level))
                ++it;
            if (it == m_calls.end())
                break;
            PostedCall call = std::move(*it);
            m_calls.erase(it);
            if (!call.target)
                continue;
            if (call.call)
                call.call();
            else // found when it was posted; a script removed since is no misspelling
                triggerOptionalEvent(call.target, call.name, call.args);
        }
        if (hasRunnable())
            scheduleDrain();
        else
            scheduleIdle();
    }

    bool hasRunnable() const
    {
        for (const PostedCall &c : m_calls) {
            if (c.level >= m_level)
                return true;
        }
        return false;
    }

    // At most one drain is on its way at a time. Without an application object nothing is
    // scheduled, and the calls stay queued until a later drain or a Yield.
    void scheduleDrain()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (m_drainScheduled || !app)
            return;
        m_drainScheduled = true;
        QMetaObject::invokeMethod(
            app,
            [this] {
                // Cleared before the pass, so that a call that opens a nested event loop can still
                // get a new drain scheduled for that loop.
                m_drainScheduled = false;
                runPass();
            },
            Qt::QueuedConnection);
    }

    // Queued too: the idle handler never runs inside the script that ran the last call (Yield).
    void scheduleIdle()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (m_idleScheduled || !app || !m_idleHandler)
            return;
        m_idleScheduled = true;
        QMetaObject::invokeMethod(
            app,
            [this] {
                m_idleScheduled = false;
                // Checked again because calls may have been posted, or the handler replaced, since
                // this was queued.
                if (m_idleHandler && !hasRunnable())
                    m_idleHandler();
            },
            Qt::QueuedConnection);
    }

    void setIdleHandler(std::function<void()> handler) { m_idleHandler = std::move(handler); }

    int size() const { return int(m_calls.size()); }
    int level() const { return m_level; }

    void await(int level) { m_awaited.push_back(level); }
    void awaited(int level)
    {
        // Removes a single entry: two pieces of work begun at the same level are equal numbers
        // here, and the other must stay.
        const auto it = std::find(m_awaited.begin(), m_awaited.end(), level);
        if (it != m_awaited.end())
            m_awaited.erase(it);
        if (!hasRunnable())
            scheduleIdle();
    }
    bool awaits() const
    {
        // Work begun below the current level doesn't count: an entry of 0 is ignored while the
        // level is 1.
        return std::any_of(m_awaited.begin(), m_awaited.end(), [this](int level) { return level >= m_level; });
    }

    void raise()
    {
        ++m_level;
        if (!hasRunnable())
            scheduleIdle();
    }
    void lower()
    {
        --m_level;
        // Calls held during the modal scope may have become runnable, and the drain scheduled when
        // they were posted may already have passed them over.
        if (hasRunnable())
            scheduleDrain();
        else
            scheduleIdle();
    }

private:
    std::deque<PostedCall> m_calls;
    quint64 m_nextSequence = 0;
    int m_level = 0;
    bool m_drainScheduled = false;
    bool m_idleScheduled = false;
    std::function<void()> m_idleHandler;
    // The modal levels of the awaited work held.
    std::vector<int> m_awaited;
};

} // namespace

namespace {

bool post(QObject *target, QAnyStringView name, const EventArgs &args, bool reportMissing)
{
    if (!hasEvent(target, name, int(args.size()))) {
        if (reportMissing)
            detail::reportMissingEvent(target, name, int(args.size()));
        return false;
    }
    PostedCall call;
    call.target = target;
    call.name = name.toString();
    call.args = args;
    PostQueue::instance().push(std::move(call));
    return true;
}

} // namespace

bool postEvent(QObject *target, QAnyStringView name, const EventArgs &args)
{
    return post(target, name, args, true);
}

bool postOptionalEvent(QObject *target, QAnyStringView name, const EventArgs &args)
{
    return post(target, name, args, false);
}

bool postCall(QObject *context, std::function<void()> fn)
{
    // An empty function must not be queued, because runPass takes an entry without one for an
    // event to trigger by name.
    if (!context || !fn)
        return false;
    PostedCall call;
    call.target = context;
    call.call = std::move(fn);
    PostQueue::instance().push(std::move(call));
    return true;
}

// Alternates between the event loop and the queue until no runnable call is left. Calls held for a
// lower modal level don't keep it going, and the limit on passes ends it when calls keep posting
// new ones.
void Yield()
{
    constexpr int MaxPasses = 1000;
    PostQueue &queue = PostQueue::instance();
    for (int pass = 0; pass < MaxPasses; ++pass) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (!queue.hasRunnable())
            return;
        queue.runPass();
    }
    qWarning("rt::Yield: queued calls keep posting new ones; %d left for the event loop", queue.size());
}

int pendingPostedCalls()
{
    return PostQueue::instance().size();
}

bool hasRunnablePostedCalls()
{
    const PostQueue &queue = PostQueue::instance();
    return queue.hasRunnable() || queue.awaits();
}

bool awaitsWork()
{
    return PostQueue::instance().awaits();
}

void setPostQueueIdleHandler(std::function<void()> handler)
{
    PostQueue::instance().setIdleHandler(std::move(handler));
}

int modalLevel()
{
    return PostQueue::instance().level();
}

// The level is remembered because it may have changed by the time the work is done, and the same
// entry has to be removed then.
AwaitedWork::AwaitedWork() : m_level(PostQueue::instance().level())
{
    PostQueue::instance().await(m_level);
}

AwaitedWork::~AwaitedWork()
{
    done();
}

void AwaitedWork::done()
{
    // Makes a second call do nothing, so an explicit done() followed by the destructor doesn't
    // remove the entry of other work at the same level.
    if (std::exchange(m_done, true))
        return;
    PostQueue::instance().awaited(m_level);
}

ModalScope::ModalScope()
{
    PostQueue::instance().raise();
}

ModalScope::~ModalScope()
{
    PostQueue::instance().lower();
}

} // namespace rt
