#pragma once
// A statement that waits for another program's lock (at most the transaction's busyTimeoutMs,
// db/transaction.h) stops the program meanwhile. The user interface is told, to show the wait:
// the notice is called with true as the wait begins, before the program stops for it, and with
// false once the operation that waited has ended, with the lock or refused; on the thread the
// transaction runs on. The user interface sets it once (every transaction's waits are told);
// this layer shows nothing. On the server, the waits told are those for another program's write
// lock.
#include <functional>

namespace rt {

using LockWaitNotice = std::function<void(bool waiting)>;
void setLockWaitNotice(LockWaitNotice notice);

// For the transaction: a wait begins now (told once, however often it is said), and is over as
// the LockWaitScope alive over the operation ends.
void lockWaitBegins();
class LockWaitScope
{
public:
    LockWaitScope() = default;
    ~LockWaitScope();
    LockWaitScope(const LockWaitScope &) = delete;
    LockWaitScope &operator=(const LockWaitScope &) = delete;
};

} // namespace rt
