// The wait for another program's write lock, from the moment it lets go to the waiter's commit:
// another program posts for `held` ms while this one waits for the lock, then commits; the
// waiter takes the lock, writes a row and commits. The time per iteration is that last stretch
// alone; its median and range over the iterations are given too. On SQLite and (when a test
// server is given) on PostgreSQL.
#include "db/lock_wait.h"
#include "db/transaction.h"
#include "testing/bench_database.h"

#include <QSemaphore>
#include <QString>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using rt::testing::BenchDbms;
using Clock = std::chrono::steady_clock;

const QString createSql = u"CREATE TABLE posted (k INTEGER PRIMARY KEY, n INTEGER NOT NULL)"_s;
const QString postSql = u"UPDATE posted SET n = n + 1 WHERE k = 1"_s;

// The program that waits, on a thread of its own: at each go it saves once, and tells when its
// commit is over.
class Waiter
{
public:
    explicit Waiter(const rt::testing::BenchDatabase &db) : m_thread([this, &db] { run(db); }) {}
    ~Waiter()
    {
        m_stop = true;
        m_go.release();
        m_thread.join();
    }
    Waiter(const Waiter &) = delete;
    Waiter &operator=(const Waiter &) = delete;

    void save() { m_go.release(); }
    // When the save's commit was over; false with the reason when it failed.
    bool saved(Clock::time_point *at, QString *why)
    {
        m_done.acquire();
        *at = m_committed;
        *why = m_error;
        return m_error.isEmpty();
    }

private:
    void run(const rt::testing::BenchDatabase &db)
    {
        rt::Transaction tx;
        db.pointAt(tx);
        const bool connected = tx.connect() == 0;
        for (;;) {
            m_go.acquire();
            if (m_stop)
                return;
            if (!connected || tx.begin() != 0 || tx.execute(postSql) != 0 || tx.commit() != 0)
                m_error = tx.SQLErrText();
            m_committed = Clock::now();
            m_done.release();
        }
    }

    QSemaphore m_go;
    QSemaphore m_done;
    std::atomic<bool> m_stop{false};
    Clock::time_point m_committed;
    QString m_error;
    std::thread m_thread;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_WaitFromReleaseToCommit(benchmark::State &state, BenchDbms dbms)
{
    const auto held = std::chrono::milliseconds(state.range(0));
    rt::testing::BenchDatabase db(dbms);
    rt::Transaction holder;
    db.pointAt(holder);
    if (holder.connect() != 0 || holder.execute(createSql) != 0
        || holder.execute(u"INSERT INTO posted (k, n) VALUES (1, 0)"_s) != 0 || holder.commit() != 0) {
        state.SkipWithError(qPrintable(holder.SQLErrText()));
        return;
    }
    // Told on the waiter's thread as its wait begins.
    QSemaphore waiting;
    rt::setLockWaitNotice([&waiting](rt::LockWait wait) {
        if (wait == rt::LockWait::Begins)
            waiting.release();
    });
    std::vector<double> waitsMs;
    {
        Waiter waiter(db);
        for (auto _ : state) {
            if (holder.begin() != 0 || holder.execute(postSql) != 0) {
                state.SkipWithError(qPrintable(holder.SQLErrText()));
                break;
            }
            waiter.save();
            Clock::time_point saved;
            QString why;
            if (!waiting.tryAcquire(1, 10000)) {
                state.SkipWithError("the waiter never waited");
                holder.rollback();
                waiter.saved(&saved, &why);
                break;
            }
            std::this_thread::sleep_for(held);
            const Clock::time_point released = Clock::now();
            const int committed = holder.commit();
            if (committed != 0 || !waiter.saved(&saved, &why)) {
                state.SkipWithError(qPrintable(committed != 0 ? holder.SQLErrText() : why));
                break;
            }
            const std::chrono::duration<double> waited = saved - released;
            state.SetIterationTime(waited.count());
            waitsMs.push_back(waited.count() * 1000);
        }
    }
    rt::setLockWaitNotice(nullptr);
    if (!waitsMs.empty()) {
        state.counters["median_ms"] = median(waitsMs);
        state.counters["min_ms"] = *std::min_element(waitsMs.begin(), waitsMs.end());
        state.counters["max_ms"] = *std::max_element(waitsMs.begin(), waitsMs.end());
    }
}

[[maybe_unused]] const bool registered = [] {
    const int iterations = qEnvironmentVariableIsSet("LUDMOX_BENCH_SMOKE") ? 2 : 20;
    for (const BenchDbms dbms : rt::testing::benchDatabases()) {
        benchmark::RegisterBenchmark(rt::testing::benchName("BM_WaitFromReleaseToCommit", dbms).c_str(),
                                     BM_WaitFromReleaseToCommit, dbms)
            ->ArgName("held_ms")
            ->Arg(200)
            ->Arg(1000)
            ->Iterations(iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
