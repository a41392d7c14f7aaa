// Cost of the transaction object over plain prepared QSqlQuery: bulk embedded INSERT in one
// transaction, and single-row SELECT ... INTO by key. Compare each pair for the overhead.
#include "db/transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int rowCount()
{
    return qEnvironmentVariableIsSet("LUDMOX_BENCH_SMOKE") ? 2'000 : 100'000;
}

const QString createSql = u"CREATE TABLE item (k INTEGER PRIMARY KEY, s_name TEXT COLLATE NOCASE, "
                          u"d_price NUMERIC, dt_added TEXT)"_s;
const QString insertSql = u"INSERT INTO item (k, s_name, d_price, dt_added) VALUES (?, ?, ?, ?)"_s;
const QString lookupSql = u"SELECT s_name, d_price FROM item WHERE k = ?"_s;
const QString added = u"2024-03-01 10:15:00"_s;

// A fresh database file in a temporary folder, with the rows both variants insert.
struct BenchData
{
    QTemporaryDir dir;
    QString path;
    std::vector<QString> names;
    std::vector<QString> prices;

    BenchData()
    {
        path = dir.filePath(u"bench.db"_s);
        QString error;
        if (!rt::Transaction::createDatabase(path, &error))
            qFatal("cannot create the benchmark database: %s", qPrintable(error));
        const int n = rowCount();
        for (int i = 0; i < n; ++i) {
            names.push_back(u"item %1"_s.arg(i));
            prices.push_back(u"%1.%2"_s.arg(i % 1000).arg(i % 100, 2, 10, QLatin1Char('0')));
        }
    }
};

bool connectTo(rt::Transaction &tx, const QString &path)
{
    tx.Database = path;
    return tx.connect() == 0;
}

// A plain connection to the same kind of file, set up as the transaction object sets its own.
class PlainConnection
{
public:
    explicit PlainConnection(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        QSqlQuery(u"PRAGMA journal_mode=WAL"_s, db);
    }
    ~PlainConnection() { QSqlDatabase::removeDatabase(m_name); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name = u"bench_plain"_s;
};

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

void BM_InsertThroughTransaction(benchmark::State &state)
{
    BenchData data;
    rt::Transaction tx;
    if (!connectTo(tx, data.path)) {
        state.SkipWithError(qPrintable(tx.SQLErrText()));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        tx.executeImmediate(u"DROP TABLE IF EXISTS item; "_s + createSql);
        tx.commit();
        state.ResumeTiming();
        fillWithTransaction(tx, data, state);
    }
    state.SetItemsProcessed(state.iterations() * rowCount());
}
BENCHMARK(BM_InsertThroughTransaction)->Unit(benchmark::kMillisecond);

void BM_InsertThroughPlainQSqlQuery(benchmark::State &state)
{
    BenchData data;
    PlainConnection connection(data.path);
    {
        QSqlDatabase db = connection.db();
        const int n = rowCount();
        for (auto _ : state) {
            state.PauseTiming();
            QSqlQuery(u"DROP TABLE IF EXISTS item"_s, db);
            QSqlQuery(createSql, db);
            state.ResumeTiming();
            QSqlQuery insert(db);
            insert.prepare(insertSql);
            QSqlQuery(u"BEGIN IMMEDIATE"_s, db);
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
BENCHMARK(BM_InsertThroughPlainQSqlQuery)->Unit(benchmark::kMillisecond);

// Keys visited in a scattered order so lookups do not just walk the table.
int keyAt(long long step)
{
    return int((step * 7919) % rowCount());
}

void BM_SelectIntoThroughTransaction(benchmark::State &state)
{
    BenchData data;
    rt::Transaction tx;
    if (!connectTo(tx, data.path) || tx.execute(createSql) != 0 || tx.commit() != 0) {
        state.SkipWithError(qPrintable(tx.SQLErrText()));
        return;
    }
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
BENCHMARK(BM_SelectIntoThroughTransaction)->Unit(benchmark::kMicrosecond);

void BM_SelectIntoThroughPlainQSqlQuery(benchmark::State &state)
{
    BenchData data;
    {
        rt::Transaction tx;
        if (!connectTo(tx, data.path) || tx.execute(createSql) != 0 || tx.commit() != 0) {
            state.SkipWithError(qPrintable(tx.SQLErrText()));
            return;
        }
        fillWithTransaction(tx, data, state);
    }
    PlainConnection connection(data.path);
    {
        QSqlQuery lookup(connection.db());
        lookup.setForwardOnly(true);
        lookup.prepare(lookupSql);
        long long step = 0;
        for (auto _ : state) {
            lookup.bindValue(0, keyAt(step++));
            if (!lookup.exec() || !lookup.next()) {
                state.SkipWithError("lookup failed");
                break;
            }
            QVariantList out{lookup.value(0), lookup.value(1)};
            lookup.finish();
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectIntoThroughPlainQSqlQuery)->Unit(benchmark::kMicrosecond);

} // namespace
