// On the server, programs that wait for the write lock are served in the order they asked for
// it: each waits in the server's queue, and a program that asks later goes behind it.
#include "db/transaction.h"
#include "testing/qt_printers.h"
#include "testing/test_server.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

// A program on a thread of its own that asks for the write lock when told, and once it has it
// writes its name down and lets go.
class Waiter
{
public:
    Waiter(const QString &path, const QString &name, QStringList &served, QMutex &mutex)
        : m_thread([this, path, name, &served, &mutex] {
              Transaction tx;
              testing::pointAt(tx, path);
              tx.busyTimeoutMs = 20000; // the order is looked at here, never the time
              QVariantList row;
              const bool ready = tx.connect() == 0 && tx.selectInto(u"SELECT pg_backend_pid()"_s, {}, row) == 0;
              m_backend.set_value(ready ? row.value(0).toLongLong() : -1);
              m_ask.get_future().wait();
              if (!ready || tx.begin() != 0) {
                  m_error = tx.SQLErrText();
                  return;
              }
              {
                  const QMutexLocker lock(&mutex);
                  served << name;
              }
              tx.commit();
          })
    {
        m_backendNumber = m_backendGot.get();
    }
    ~Waiter() { join(); }
    Waiter(const Waiter &) = delete;
    Waiter &operator=(const Waiter &) = delete;

    // Its session on the server (its pg_backend_pid()); -1 when it could not connect.
    qint64 backend() const { return m_backendNumber; }
    void ask() { m_ask.set_value(); }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    QString error() const { return m_error; }

private:
    std::promise<qint64> m_backend;
    std::future<qint64> m_backendGot = m_backend.get_future();
    qint64 m_backendNumber = -1;
    std::promise<void> m_ask;
    QString m_error;
    std::thread m_thread;
};

// Whether the session `backend` waits for an advisory lock, as the server sees it; looked at
// until it does or some seconds have gone.
bool waitsInTheQueue(Transaction &observer, qint64 backend)
{
    QVariantList row;
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(5)) {
        if (observer.selectInto(u"SELECT count(*) FROM pg_locks WHERE pid = ? AND locktype = 'advisory' "
                                u"AND NOT granted"_s,
                                {backend}, row)
            != 0)
            return false;
        if (row.value(0).toInt() > 0)
            return true;
    }
    return false;
}

TEST(WriteLockQueue, AProgramThatAskedFirstIsServedFirst)
{
    if (!testing::onServer())
        GTEST_SKIP() << "on the server only: SQLite keeps no queue of the programs that wait";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"queue.db"_s);
    QString error;
    ASSERT_TRUE(testing::createTestDatabase(path, &error)) << error.toStdString();
    Transaction holder;
    testing::pointAt(holder, path);
    ASSERT_EQ(holder.connect(), 0) << holder.SQLErrText().toStdString();
    Transaction observer;
    observer.useSettingsOf(holder);
    ASSERT_EQ(observer.connect(), 0) << observer.SQLErrText().toStdString();
    ASSERT_EQ(holder.begin(), 0) << holder.SQLErrText().toStdString();

    QStringList served;
    QMutex mutex;
    Waiter first(path, u"first"_s, served, mutex);
    const qint64 firstBackend = first.backend();
    first.ask();
    const bool firstWaits = waitsInTheQueue(observer, firstBackend);
    Waiter second(path, u"second"_s, served, mutex);
    const qint64 secondBackend = second.backend();
    second.ask();
    const bool secondWaits = waitsInTheQueue(observer, secondBackend);
    EXPECT_EQ(holder.commit(), 0) << holder.SQLErrText().toStdString();
    first.join();
    second.join();

    EXPECT_TRUE(firstWaits) << "the first program does not wait in the server's queue";
    EXPECT_TRUE(secondWaits) << "the second program does not wait in the server's queue";
    EXPECT_EQ(first.error(), QString());
    EXPECT_EQ(second.error(), QString());
    EXPECT_EQ(served, (QStringList{u"first"_s, u"second"_s}));
}

} // namespace
} // namespace rt
