/*
 * Two hooks on the watched transaction bracket each write lock request: the first lets a second
 * connection take the lock just ahead of the chosen request, the second rolls it back afterwards.
 */
#include "testing/busy_write_lock.h"

#include "testing/test_database.h"

namespace rt::testing {

BusyWriteLock::BusyWriteLock(TestDatabase &db, Transaction &watched, int busyAt, int timeoutMs)
    : m_watched(watched), m_other(db.connectAnother()), m_busyAt(busyAt), m_restoreTimeoutMs(watched.busyTimeoutMs)
{
    if (!m_other) {
        m_error = db.error();
        return;
    }
    if (m_watched.setBusyTimeout(timeoutMs) != 0) {
        m_error = m_watched.SQLErrText();
        return;
    }
    m_watched.m_beforeWriteLock = [this] {
        // Counting comes before comparing, so with m_busyAt 2 the first request passes and the
        // second is blocked; 0 never matches.
        if (++m_seen != m_busyAt)
            return;
        m_holding = m_other->begin() == 0;
        if (!m_holding)
            m_error = m_other->SQLErrText();
    };
    m_watched.m_afterWriteLock = [this] {
        if (m_look)
            m_look();
        if (!m_holding)
            return;
        m_holding = false;
        m_fired = true;
        m_other->rollback();
    };
}

BusyWriteLock::~BusyWriteLock()
{
    m_watched.m_beforeWriteLock = nullptr;
    m_watched.m_afterWriteLock = nullptr;
    // Without m_other the constructor returned before changing the timeout.
    if (m_other)
        m_watched.setBusyTimeout(m_restoreTimeoutMs);
}

} // namespace rt::testing
