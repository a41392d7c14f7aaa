// Cost of the transaction object over plain prepared QSqlQuery: bulk embedded INSERT in one
// transaction, and single-row SELECT ... INTO by key, on SQLite and (when a test server is
// given) on PostgreSQL. Compare each pair on one database for the overhead.
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "testing/bench_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <benchmark/benchmark.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using rt::testing::BenchDbms;

// Sets both how many rows are inserted and the range of keys looked up. The variable only has to
// be set, even to an empty value, to choose 2,000 rows. It is read again on each call, so it must
// not change during a run: the vectors in BenchData are sized by one call and indexed up to
// another.
int rowCount()
{
    return qEnvironmentVariableIsSet("LUDMOX_BENCH_SMOKE") ? 2'000 : 100'000;
}

// The transaction is given this text as it stands; the plain connection goes through
// plainCreateSql(), which passes it to serverDdl() when the database is a server.
const QString createSql = u"CREATE TABLE item (k INTEGER PRIMARY KEY, s_name TEXT COLLATE NOCASE, "
                          u"d_price NUMERIC, dt_added TEXT)"_s;
const QString insertSql = u"INSERT INTO item (k, s_name, d_price, dt_added) VALUES (?, ?, ?, ?)"_s;
const QString lookupSql = u"SELECT s_name, d_price FROM item WHERE k = ?"_s;
const QString added = u"2024-03-01 10:15:00"_s;

// A fresh database, with the rows both variants insert.
struct BenchData
{
    rt::testing::BenchDatabase db;
    std::vector<QString> names;
    std::vector<QString> prices;

    explicit BenchData(BenchDbms dbms) : db(dbms)
    {
        // The strings are built here so that formatting them stays out of the timed loops. Row
        // 1234 gets the price "234.34" and row 5 gets "5.05", the second part being padded to two
        // digits.
        const int n = rowCount();
        for (int i = 0; i < n; ++i) {
            names.push_back(u"item %1"_s.arg(i));
            prices.push_back(u"%1.%2"_s.arg(i % 1000).arg(i % 100, 2, 10, QLatin1Char('0')));
        }
    }

    // The table as the plain connection makes it: as the transaction would on this database.
    QString plainCreateSql() const { return db.isServer() ? rt::sql::serverDdl(createSql) : createSql; }
};

bool connectTo(rt::Transaction &tx, const BenchData &data)
{
    data.db.pointAt(tx);
    return tx.connect() == 0;
}

// A plain connection to the same database, set up as the transaction object sets its own.
class PlainConnection
{
public:
    explicit PlainConnection(const BenchData &data) { data.db.openPlain(m_name); }
    // Qt wants no QSqlDatabase copy or QSqlQuery left on a connection when it is removed, so the
    // benchmarks keep theirs in an inner block that ends before this object does.
    ~PlainConnection() { QSqlDatabase::removeDatabase(m_name); }
    // The false keeps Qt from opening the connection here if it is closed.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    // The name is fixed, so only one of these may exist at a time: Qt replaces a connection when
    // another is added under its name.
    QString m_name = u"bench_plain"_s;
};

// Inserts keys 0 to n - 1 and commits once at the end. A failure is reported through state alone,
// since nothing is returned; a failed insert leaves before the commit.
void fillWithTransaction(rt::Transaction &tx, const BenchData &data, benchmark::State &state)
{
    const int n = rowCount();
    for (int i = 0; i < n; ++i) {
        if (tx.execute(insertSql, {i, data.names[size_t(i)], data.prices[size_t(i)], added}) != 0) {
            state.SkipWithError(qPrintable(tx.SQLErrText()));
            return;
        }
    }
    if (tx.commit() != 0)
        state.SkipWithError(qPrintable(tx.SQLErrText()));
}

void BM_InsertThroughTransaction(benchmark::State &state, BenchDbms dbms)
{
    // Declared ahead of tx so that it is destroyed after it, once the transaction object is done
    // with the database.
    BenchData data(dbms);
    rt::Transaction tx;
    if (!connectTo(tx, data)) {
        state.SkipWithError(qPrintable(tx.SQLErrText()));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration inserts the same keys, which the primary key would refuse a second time,
        // so the table is made anew with the clock stopped. The commit ends that work before the
        // timed transaction begins.
        tx.executeImmediate(u"DROP TABLE IF EXISTS item; "_s + createSql);
        tx.commit();
        state.ResumeTiming();
        fillWithTransaction(tx, data, state);
    }
    state.SetItemsProcessed(state.iterations() * rowCount());
}

void BM_InsertThroughPlainQSqlQuery(benchmark::State &state, BenchDbms dbms)
{
    BenchData data(dbms);
    PlainConnection connection(data);
    {
        QSqlDatabase db = connection.db();
        const int n = rowCount();
        for (auto _ : state) {
            state.PauseTiming();
            QSqlQuery(u"DROP TABLE IF EXISTS item"_s, db);
            QSqlQuery(data.plainCreateSql(), db);
            state.ResumeTiming();
            QSqlQuery insert(db);
            // Prepared inside the timed part, once per iteration and after the table exists again;
            // the rows then only bind and execute.
            insert.prepare(insertSql);
            // Opens one transaction around all the rows, matching the single commit in
            // fillWithTransaction(); otherwise each insert would commit by itself.
            QSqlQuery(data.db.beginWrite(), db);
            for (int i = 0; i < n; ++i) {
                insert.bindValue(0, i);
                insert.bindValue(1, data.names[size_t(i)]);
                insert.bindValue(2, data.prices[size_t(i)]);
                insert.bindValue(3, added);
                if (!insert.exec()) {
                    state.SkipWithError(qPrintable(insert.lastError().text()));
                    break;
                }
            }
            QSqlQuery(u"COMMIT"_s, db);
        }
    }
    state.SetItemsProcessed(state.iterations() * rowCount());
}

// Keys visited in a scattered order so lookups do not just walk the table.
int keyAt(long long step)
{
    // The result is in 0 to rowCount() - 1, so the key is one that was inserted. With 100,000
    // rows, steps 0, 1 and 13 give 0, 7919 and 2947. As 7919 shares no factor with either row
    // count, every key comes up once before any repeats. The product is taken in long long, as it
    // would soon overflow an int.
    return int((step * 7919) % rowCount());
}

void BM_SelectIntoThroughTransaction(benchmark::State &state, BenchDbms dbms)
{
    BenchData data(dbms);
    rt::Transaction tx;
    if (!connectTo(tx, data) || tx.execute(createSql) != 0 || tx.commit() != 0) {
        state.SkipWithError(qPrintable(tx.SQLErrText()));
        return;
    }
    // If this fails, the error set before the loop makes the loop below run no iterations.
    fillWithTransaction(tx, data, state);
    QVariantList out;
    long long step = 0;
    for (auto _ : state) {
        if (tx.selectInto(lookupSql, {keyAt(step++)}, out) != 0) {
            state.SkipWithError(qPrintable(tx.SQLErrText()));
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SelectIntoThroughPlainQSqlQuery(benchmark::State &state, BenchDbms dbms)
{
    BenchData data(dbms);
    {
        // The table is filled the same way as for the other variant, and this transaction object
        // is gone before the plain connection opens.
        rt::Transaction tx;
        if (!connectTo(tx, data) || tx.execute(createSql) != 0 || tx.commit() != 0) {
            state.SkipWithError(qPrintable(tx.SQLErrText()));
            return;
        }
        fillWithTransaction(tx, data, state);
    }
    PlainConnection connection(data);
    {
        QSqlQuery lookup(connection.db());
        // Has to be set before the query is executed; it spares the driver from keeping rows for
        // moving backwards.
        lookup.setForwardOnly(true);
        lookup.prepare(lookupSql);
        long long step = 0;
        for (auto _ : state) {
            lookup.bindValue(0, keyAt(step++));
            if (!lookup.exec() || !lookup.next()) {
                state.SkipWithError("lookup failed");
                break;
            }
            // Both columns are copied into a list, to match the list that selectInto() fills in
            // the other variant.
            QVariantList out{lookup.value(0), lookup.value(1)};
            // Releases the result but keeps the statement prepared for the next key.
            lookup.finish();
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Each pair on each database, side by side.
[[maybe_unused]] const bool registered = [] {
    using Bench = void (*)(benchmark::State &, BenchDbms);
    const std::pair<const char *, Bench> inserts[] = {
        {"BM_InsertThroughTransaction", BM_InsertThroughTransaction},
        {"BM_InsertThroughPlainQSqlQuery", BM_InsertThroughPlainQSqlQuery}};
    const std::pair<const char *, Bench> lookups[] = {
        {"BM_SelectIntoThroughTransaction", BM_SelectIntoThroughTransaction},
        {"BM_SelectIntoThroughPlainQSqlQuery", BM_SelectIntoThroughPlainQSqlQuery}};
    // Runs while static objects are initialised, so the benchmarks are registered before main()
    // starts. Going through the databases on the outside keeps the two variants of a pair next to
    // each other.
    for (const BenchDbms dbms : rt::testing::benchDatabases()) {
        for (const auto &[name, bench] : inserts)
            benchmark::RegisterBenchmark(rt::testing::benchName(name, dbms).c_str(), bench, dbms)
                ->Unit(benchmark::kMillisecond);
        for (const auto &[name, bench] : lookups)
            benchmark::RegisterBenchmark(rt::testing::benchName(name, dbms).c_str(), bench, dbms)
                ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
