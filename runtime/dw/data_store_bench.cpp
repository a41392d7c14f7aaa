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
#include <malloc.h>
#include <memory>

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
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_plainName);
    }

    rt::testing::BenchDatabase db;
    rt::Transaction tx;
    QSqlDatabase plain;
    qint64 rawBytes = 0; // what the rows' values take as stored: text bytes, 8 per number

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

void BM_RetrievePlainQuery(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    for (auto _ : state) {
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
        state.counters["rows"] = double(rows.size());
    }
}

void BM_RetrieveDataStore(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    for (auto _ : state) {
        rt::DataStore store;
        store.setDataObject(benchDefinition());
        store.setTransaction(&db.tx);
        const int n = store.retrieve();
        if (n != retrieveRows())
            state.SkipWithError("retrieve failed");
        state.counters["rows"] = n;
    }
}

// Heap the retrieved rows hold, beside the size of their values as stored.
void BM_RetrieveMemory(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    for (auto _ : state) {
        const size_t before = heapInUse();
        auto store = std::make_unique<rt::DataStore>();
        store->setDataObject(benchDefinition());
        store->setTransaction(&db.tx);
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

void BM_UpdatePlainPreparedInsert(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    const int n = insertRows();
    for (auto _ : state) {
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
                state.SkipWithError("insert failed");
        }
        state.PauseTiming();
        QSqlQuery rollback(db.plain);
        rollback.exec(u"ROLLBACK"_s);
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
}

void BM_UpdateDataStoreInsert(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    const int n = insertRows();
    const QDateTime when(QDate(2024, 5, 1), QTime(8, 0));
    for (auto _ : state) {
        state.PauseTiming();
        rt::DataStore store;
        store.setDataObject(benchDefinition());
        store.setTransaction(&db.tx);
        for (int i = 0; i < n; ++i) {
            const int r = store.insertRow(0);
            store.setItem(r, 1, 1000000 + i);
            store.setItem(r, 2, u"B0001"_s);
            store.setItem(r, 3, u"New item"_s);
            store.setItem(r, 4, rt::Decimal::parse(u"12.5"_s).value());
            store.setItem(r, 5, rt::Decimal::parse(u"3.25"_s).value());
            store.setItem(r, 6, 4);
            store.setItem(r, 7, when);
            store.setItem(r, 8, u"fresh"_s);
        }
        state.ResumeTiming();
        if (store.update() != 1)
            state.SkipWithError(qPrintable(store.lastError()));
        state.PauseTiming();
        db.tx.rollback();
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
}

void BM_Filter(benchmark::State &state, BenchDbms dbms)
{
    BenchTable &db = BenchTable::instance(dbms);
    rt::DataStore store;
    store.setDataObject(benchDefinition());
    store.setTransaction(&db.tx);
    store.retrieve();
    store.setFilter(u"d_qty > 50 and s_code like 'A01%'"_s);
    for (auto _ : state) {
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
                                                      {"BM_RetrieveMemory", BM_RetrieveMemory},
                                                      {"BM_UpdatePlainPreparedInsert", BM_UpdatePlainPreparedInsert},
                                                      {"BM_UpdateDataStoreInsert", BM_UpdateDataStoreInsert},
                                                      {"BM_Filter", BM_Filter}};
    for (const BenchDbms dbms : rt::testing::benchDatabases()) {
        for (const auto &[name, bench] : benches) {
            benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(rt::testing::benchName(name, dbms).c_str(),
                                                                             bench, dbms);
            b->Unit(benchmark::kMillisecond);
            if (bench == BM_RetrieveMemory)
                b->Iterations(1);
        }
    }
    return true;
}();

} // namespace
