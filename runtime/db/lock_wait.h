#pragma once
// A statement that waits for another program's lock (at most the transaction's busyTimeoutMs,
// db/transaction.h) stops the program meanwhile. It waits in short slices, and the user
// interface is told, to show the wait: the notice is called with Begins as the wait begins,
// before the program stops for it, with GoesOn after each slice (the program stops for no more
// than a tenth of a second at a time), and with Ends once the operation that waited has ended,
// with the lock or refused (a wait met outside any operation, as a row of a query already run is
// read, once the thread handles its events again); on the thread the transaction runs on. The user interface sets it
// once (every transaction's waits are told); this layer shows nothing. On the server, the waits
// told are those for another program's write lock.
#include <functional>

namespace rt {

enum class LockWait { Begins, GoesOn, Ends };
using LockWaitNotice = std::function<void(LockWait)>;
void setLockWaitNotice(LockWaitNotice notice);

// For the transaction: a wait begins now (told once, however often it is said), goes on after
// a slice, and is over as the LockWaitScope alive over the operation ends.
void lockWaitBegins();
void lockWaitGoesOn();
class LockWaitScope
{
public:
    LockWaitScope();
    ~LockWaitScope();
    LockWaitScope(const LockWaitScope &) = delete;
    LockWaitScope &operator=(const LockWaitScope &) = delete;
};

// How long the `count`th slice of a wait that has lasted `waitedMs` of `timeoutMs` sleeps before
// the lock is looked for again: short ones first (most locks are let go soon), then a tenth of a
// second; 0 once the time is up.
int lockWaitSliceMs(int count, long long waitedMs, int timeoutMs);

} // namespace rt
