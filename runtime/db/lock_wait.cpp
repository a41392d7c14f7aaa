#include "db/lock_wait.h"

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

} // namespace

void setLockWaitNotice(LockWaitNotice told)
{
    notice() = std::move(told);
}

void lockWaitBegins()
{
    if (!std::exchange(t_told, true) && notice())
        notice()(true);
}

LockWaitScope::~LockWaitScope()
{
    if (std::exchange(t_told, false) && notice())
        notice()(false);
}

} // namespace rt
