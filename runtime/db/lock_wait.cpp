#include "db/lock_wait.h"

#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>

namespace rt {

namespace {

LockWaitNotice &notice()
{
    static LockWaitNotice set;
    return set;
}

// One operation waits at a time on a thread: the program stops in it.
thread_local bool t_told = false;
thread_local int t_scopes = 0; // LockWaitScope objects alive on the thread

void endWait()
{
    if (std::exchange(t_told, false) && notice())
        notice()(LockWait::Ends);
}

} // namespace

void setLockWaitNotice(LockWaitNotice told)
{
    notice() = std::move(told);
}

void lockWaitBegins()
{
    if (std::exchange(t_told, true) || !notice())
        return;
    notice()(LockWait::Begins);
    // A wait outside any operation: a row read from a query an operation ran and handed over.
    // Nothing here sees that read end; it is over once the thread handles its events again.
    if (t_scopes == 0) {
        QTimer::singleShot(0, [] {
            if (t_scopes == 0)
                endWait();
        });
    }
}

void lockWaitGoesOn()
{
    if (t_told && notice())
        notice()(LockWait::GoesOn);
}

LockWaitScope::LockWaitScope()
{
    ++t_scopes;
}

LockWaitScope::~LockWaitScope()
{
    --t_scopes;
    endWait();
}

int lockWaitSliceMs(int count, long long waitedMs, int timeoutMs)
{
    if (waitedMs >= timeoutMs)
        return 0;
    static constexpr int slices[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int slice = count >= 0 && count < int(std::size(slices)) ? slices[count] : 100;
    return int(std::min<long long>(slice, timeoutMs - waitedMs));
}

} // namespace rt
