#pragma once
// Test support: another program holds the database's write lock while the k-th write lock
// asked for on a transaction from now on is being taken, so that the request waits out the
// busy timeout and is refused as on a busy database; the other program lets go as soon as the
// request has given up, as a long posting elsewhere ends. With k = 0 nothing is held and the
// requests are only counted, which tells a test how many times a save takes the lock. The
// watched transaction waits `timeoutMs` for the lock meanwhile; its own timeout comes back
// when the object goes.
//
//     rt::testing::BusyWriteLock busy(db, sqlca, k);
//     ... run the save ...
//     if (busy.fired()) { ... refused, nothing half written ... }
#include "db/transaction.h"

#include <functional>
#include <memory>
#include <utility>

namespace rt::testing {

class TestDatabase;

class BusyWriteLock
{
public:
    BusyWriteLock(TestDatabase &db, Transaction &watched, int busyAt, int timeoutMs = 100);
    ~BusyWriteLock();
    BusyWriteLock(const BusyWriteLock &) = delete;
    BusyWriteLock &operator=(const BusyWriteLock &) = delete;

    // Runs `look` as each write lock request on the watched transaction has ended, while the
    // other program still holds the lock: what the program shows in its wait is still up then.
    void whenRequestEnds(std::function<void()> look) { m_look = std::move(look); }

    // Empty when the other program is ready; otherwise why it is not.
    QString error() const { return m_error; }
    int locksSeen() const { return m_seen; }
    bool fired() const { return m_fired; }

private:
    Transaction &m_watched;
    std::unique_ptr<Transaction> m_other;
    int m_busyAt;
    int m_seen = 0;
    int m_restoreTimeoutMs;
    bool m_fired = false;
    bool m_holding = false;
    QString m_error;
    std::function<void()> m_look;
};

} // namespace rt::testing
