// DataStore against plain QtSql: retrieve, update, filter, and the memory rows take, on SQLite
// and (when a test server is given) on PostgreSQL.
#include "db/transaction.h"
#include "dw/data_store.h"
#include "testing/bench_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using rt::testing::BenchDbms;

bool smoke()
{
    return qEnvironmentVariableIntValue("LUDMOX_BENCH_SMOKE") == 1;
}

int retrieveRows()
{
    return smoke() ? 2000 : 100000;
}

int insertRows()
{
    return smoke() ? 500 : 10000;
}

const QString SelectAll = u"SELECT k, s_code, s_name, d_qty, d_price, n_count, dt_when, s_note FROM bench ORDER BY k"_s;

rt::ColumnDef column(const QString &name, rt::ValueType type, bool key = false)
{
    rt::ColumnDef c;
    c.name = name;
    c.dbName = u"bench."_s + name;
    c.type = type;
    c.key = key;
    c.updatable = true;
    return c;
}

rt::Definition benchDefinition()
{
    rt::Definition d;
    d.name = u"d_bench"_s;
    d.sql = SelectAll;
    d.updateTable = u"bench"_s;
    d.columns = {column(u"k"_s, rt::ValueType::Long, true),     column(u"s_code"_s, rt::ValueType::String),
                 column(u"s_name"_s, rt::ValueType::String),    column(u"d_qty"_s, rt::ValueType::Decimal),
                 column(u"d_price"_s, rt::ValueType::Decimal),  column(u"n_count"_s, rt::ValueType::Long),
                 column(u"dt_when"_s, rt::ValueType::DateTime), column(u"s_note"_s, rt::ValueType::String)};
    return d;
}

// One database with retrieveRows() rows, a Transaction on it and a plain QtSql connection.
class BenchTable
{
public:
    // One per database, each made when first used, so that it goes before the connections'
    // registry it was made after.
    static BenchTable &instance(BenchDbms dbms)
    {
        if (dbms == BenchDbms::PostgreSQL) {
            static BenchTable server(dbms);
            return server;
        }
        static BenchTable file(dbms);
        return file;
    }
    ~BenchTable()
    {
        if (bare)
            PQfinish(bare);
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_plainName);
    }

    rt::testing::BenchDatabase db;
    rt::Transaction tx;
    QSqlDatabase plain;
    PGconn *bare = nullptr; // on the server: the client library's own connection, nothing between
    qint64 rawBytes = 0;    // what the rows' values take as stored: text bytes, 8 per number

private:
    explicit BenchTable(BenchDbms dbms) : db(dbms), m_plainName(u"bench_plain_"_s + QString::number(int(dbms)))
    {
        db.pointAt(tx);
        if (tx.connect() != 0)
            qFatal("%s", qPrintable(tx.SQLErrText()));
        check(tx.executeImmediate(
            u"CREATE TABLE bench (k INTEGER PRIMARY KEY, s_code TEXT COLLATE NOCASE, s_name TEXT COLLATE NOCASE,"
            u" d_qty NUMERIC, d_price NUMERIC, n_count INTEGER, dt_when TEXT, s_note TEXT COLLATE NOCASE)"_s));
        const QString insert = u"INSERT INTO bench VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
        for (int i = 1; i <= retrieveRows(); ++i) {
            check(tx.execute(insert, {i, u"A%1"_s.arg(i % 1000, 4, 10, QLatin1Char('0')), u"Item number %1"_s.arg(i),
                                      u"%1.25"_s.arg(i % 100), u"%1.5"_s.arg(i % 37), i % 13,
                                      u"2024-03-%1 10:15:00"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                      u"note %1"_s.arg(i % 7)}));
        }
        check(tx.commit());
        QVariantList raw;
        check(tx.selectInto(
            u"SELECT sum(32 + length(s_code) + length(s_name) + length(dt_when) + length(s_note)) FROM bench"_s, {},
            raw));
        rawBytes = raw.value(0).toLongLong();
        plain = db.openPlain(m_plainName);
        if (db.isServer()) {
            bare = PQconnectdb(db.serverConnectionString().constData());
            if (PQstatus(bare) != CONNECTION_OK)
                qFatal("cannot open the bare server connection: %s", PQerrorMessage(bare));
        }
    }

    static void check(int code)
    {
        if (code != 0)
            qFatal("bench setup failed");
    }

    QString m_plainName;
};

// Heap bytes in use, mapped blocks included.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Reads every row with a plain query into QVariants; the rows read.
size_t readPlain(BenchTable &db)
{
    QSqlQuery q(db.plain);
    q.setForwardOnly(true);
    q.exec(SelectAll);
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(8);
        for (int i = 0; i < 8; ++i)
            row.push_back(q.value(i));
        rows.push_back(std::move(row));
    }
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

// Reads every row as a bare client of the server does: the statement's text sent as it is, each
// cell's text as sent kept for its row; the rows read.
size_t readBare(BenchTable &db)
{
    PGresult *result = PQexec(db.bare, SelectAll.toUtf8().constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        qFatal("the bare read failed: %s", PQresultErrorMessage(result));
    const int count = PQntuples(result), columns = PQnfields(result);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        std::vector<std::string> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            row.emplace_back(PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c)));
        rows.push_back(std::move(row));
    }
    PQclear(result);
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

// A store of the bench table on the bench's transaction, nothing read yet.
std::unique_ptr<rt::DataStore> benchStore(BenchTable &db)
{
    auto store = std::make_unique<rt::DataStore>();
    store->setDataObject(benchDefinition());
    store->setTransaction(&db.tx);
    return store;
}

int readStore(BenchTable &db)
{
    return benchStore(db)->retrieve();
}

void BM_RetrievePlainQuery(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    for (auto _ : state)
        state.counters["rows"] = double(readPlain(db));
}

void BM_RetrieveDataStore(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    for (auto _ : state) {
        const int n = readStore(db);
        if (n != retrieveRows())
            state.SkipWithError("retrieve failed");
        state.counters["rows"] = n;
    }
}

// Ratios measured one per iteration: their median as `counter`, and as its spread the quarter
// below and the quarter above (`counter`_q1 and _q3).
void reportRatios(benchmark::State &state, const std::string &counter, std::vector<double> ratios)
{
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&](double quantile) { return ratios[size_t(quantile * double(ratios.size() - 1) + 0.5)]; };
    state.counters[counter] = at(0.5);
    state.counters[counter + "_q1"] = at(0.25);
    state.counters[counter + "_q3"] = at(0.75);
}

// `a` and `b` run by turns, so that whatever else the machine does weighs on both alike; each
// iteration runs each once, and b's time over a's is reported as `counter` (see reportRatios).
template <typename A, typename B>
void byTurns(benchmark::State &state, const char *counter, A &&a, B &&b)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        a();
        const Clock::duration first = Clock::now() - start;
        start = Clock::now();
        b();
        const Clock::duration second = Clock::now() - start;
        ratios.push_back(double(second.count()) / double(first.count()));
    }
    reportRatios(state, counter, std::move(ratios));
}

// The store's read over the plain query's (the goal: at most 1.5 on the server).
void BM_RetrieveVsPlain(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    byTurns(
        state, "vs_plain", [&] { readPlain(db); }, [&] { readStore(db); });
}

// The store's read over a bare client's of the server (the goal: at most 1.5).
void BM_RetrieveVsBareClient(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    byTurns(
        state, "vs_bare", [&] { readBare(db); }, [&] { readStore(db); });
}

// Heap the retrieved rows hold, beside the size of their values as stored.
void BM_RetrieveMemory(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    for (auto _ : state) {
        const size_t before = heapInUse();
        const std::unique_ptr<rt::DataStore> store = benchStore(db);
        store->retrieve();
        const size_t held = heapInUse() - before;
        state.counters["store_MB"] = double(held) / 1e6;
        state.counters["raw_MB"] = double(db.rawBytes) / 1e6;
        state.counters["bytes_per_row"] = double(held) / store->rowCount();
        QFile status(u"/proc/self/status"_s);
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:"))
                    state.counters["VmHWM_MB"] = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1e3;
            }
        }
    }
}

// Inserts insertRows() rows with a prepared QSqlQuery in a write transaction, rolled back after.
void insertPlain(BenchTable &db)
{
    const int n = insertRows();
    QSqlQuery begin(db.plain);
    begin.exec(db.db.beginWrite());
    QSqlQuery q(db.plain);
    q.prepare(
        u"INSERT INTO bench (k, s_code, s_name, d_qty, d_price, n_count, dt_when, s_note) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (int i = 0; i < n; ++i) {
        q.bindValue(0, 1000000 + i);
        q.bindValue(1, u"B0001"_s);
        q.bindValue(2, u"New item"_s);
        q.bindValue(3, u"12.5"_s);
        q.bindValue(4, u"3.25"_s);
        q.bindValue(5, 4);
        q.bindValue(6, u"2024-05-01 08:00:00"_s);
        q.bindValue(7, u"fresh"_s);
        if (!q.exec())
            qFatal("insert failed");
    }
}

void rollbackPlain(BenchTable &db)
{
    QSqlQuery rollback(db.plain);
    rollback.exec(u"ROLLBACK"_s);
}

// A store holding insertRows() new rows.
std::unique_ptr<rt::DataStore> storeToInsert(BenchTable &db)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(8, 0));
    std::unique_ptr<rt::DataStore> store = benchStore(db);
    for (int i = 0; i < insertRows(); ++i) {
        const int r = store->insertRow(0);
        store->setItem(r, 1, 1000000 + i);
        store->setItem(r, 2, u"B0001"_s);
        store->setItem(r, 3, u"New item"_s);
        store->setItem(r, 4, rt::Decimal::parse(u"12.5"_s).value());
        store->setItem(r, 5, rt::Decimal::parse(u"3.25"_s).value());
        store->setItem(r, 6, 4);
        store->setItem(r, 7, when);
        store->setItem(r, 8, u"fresh"_s);
    }
    return store;
}

void BM_UpdatePlainPreparedInsert(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    for (auto _ : state) {
        insertPlain(db);
        state.PauseTiming();
        rollbackPlain(db);
        state.ResumeTiming();
    }
    state.counters["rows"] = insertRows();
}

void BM_UpdateDataStoreInsert(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<rt::DataStore> store = storeToInsert(db);
        state.ResumeTiming();
        if (store->update() != 1)
            state.SkipWithError(qPrintable(store->lastError()));
        state.PauseTiming();
        db.tx.rollback();
        state.ResumeTiming();
    }
    state.counters["rows"] = insertRows();
}

// The store's inserts over the plain prepared ones (the goal: at most 1.0 on SQLite). Only the
// inserts are timed, as above.
void BM_UpdateInsertVsPlain(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        insertPlain(db);
        const Clock::duration plain = Clock::now() - start;
        rollbackPlain(db);
        const std::unique_ptr<rt::DataStore> store = storeToInsert(db);
        start = Clock::now();
        if (store->update() != 1)
            state.SkipWithError(qPrintable(store->lastError()));
        const Clock::duration stored = Clock::now() - start;
        db.tx.rollback();
        ratios.push_back(double(stored.count()) / double(plain.count()));
    }
    reportRatios(state, "vs_plain", std::move(ratios));
}

void BM_Filter(benchmark::State &state, BenchDbms dbms)
{
    const std::unique_ptr<rt::DataStore> held = benchStore(BenchTable::instance(dbms));
    rt::DataStore &store = *held;
    store.retrieve();
    store.setFilter(u"d_qty > 50 and s_code like 'A01%'"_s);
    for (auto _ : state) {
        store.filter();
        benchmark::DoNotOptimize(store.rowCount());
    }
    state.counters["rows"] = store.rowCount() + store.filteredCount();
    state.counters["kept"] = store.rowCount();
}

// A list of every row narrowed by the first key typed into a drop-down: from no filter to the
// rows whose name holds a 7.
void BM_NarrowWholeList(benchmark::State &state, BenchDbms dbms)
{
    const std::unique_ptr<rt::DataStore> held = benchStore(BenchTable::instance(dbms));
    rt::DataStore &store = *held;
    store.retrieve();
    for (auto _ : state) {
        state.PauseTiming();
        store.setFilter(QString());
        store.filter();
        store.setFilter(u"s_name like '%7%'"_s);
        state.ResumeTiming();
        store.filter();
        benchmark::DoNotOptimize(store.rowCount());
    }
    state.counters["rows"] = store.rowCount() + store.filteredCount();
    state.counters["kept"] = store.rowCount();
}

// Each on each database, side by side.
[[maybe_unused]] const bool registered = [] {
    using Bench = void (*)(benchmark::State &, BenchDbms);
    const std::pair<const char *, Bench> benches[] = {{"BM_RetrievePlainQuery", BM_RetrievePlainQuery},
                                                      {"BM_RetrieveDataStore", BM_RetrieveDataStore},
                                                      {"BM_RetrieveVsPlain", BM_RetrieveVsPlain},
                                                      {"BM_RetrieveVsBareClient", BM_RetrieveVsBareClient},
                                                      {"BM_RetrieveMemory", BM_RetrieveMemory},
                                                      {"BM_UpdatePlainPreparedInsert", BM_UpdatePlainPreparedInsert},
                                                      {"BM_UpdateDataStoreInsert", BM_UpdateDataStoreInsert},
                                                      {"BM_UpdateInsertVsPlain", BM_UpdateInsertVsPlain},
                                                      {"BM_Filter", BM_Filter},
                                                      {"BM_NarrowWholeList", BM_NarrowWholeList}};
    for (const BenchDbms dbms : rt::testing::benchDatabases()) {
        for (const auto &[name, bench] : benches) {
            if (bench == BM_RetrieveVsBareClient && dbms != BenchDbms::PostgreSQL)
                continue; // a bare client of the server only
            benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(rt::testing::benchName(name, dbms).c_str(),
                                                                             bench, dbms);
            b->Unit(benchmark::kMillisecond);
            if (bench == BM_RetrieveMemory)
                b->Iterations(1);
            if (bench == BM_RetrieveVsPlain || bench == BM_RetrieveVsBareClient || bench == BM_UpdateInsertVsPlain)
                b->Iterations(smoke() ? 1 : 15);
        }
    }
    return true;
}();

} // namespace
