// Posting outgoing documents on SQLite and (when a test server is given) on PostgreSQL. Each
// iteration runs the whole posting (allocation, outgoing rows, layer, stock and balance
// updates, receivables, the writes) and rolls it back, so every iteration starts from the same
// books.
//  - BM_PostFiftyLines: 50 lines, each taking 3 cost layers, against an inventory table of
//    1,000 rows and of 1,000,000 rows. The open layers are found through their index, so the
//    cost follows the layers touched, not the size of the table: the larger table's time is
//    reported as a ratio to the smaller one's on the same database ("vs_smallest", goal <= 1.2).
//  - BM_PostTwentyLines: 20 lines taking 1 or 3 layers each. Its baseline is the same
//    statements sent by a plain connection, one round trip each, as literal text in one
//    transaction: "vs_round_trips" is the posting's median time over the baseline's (goal on
//    the server <= 1.5). "ms_per_layer" is what a layer more costs (from the 1- and 3-layer
//    runs); on the server "vs_sqlite" compares it with SQLite's (goal <= 2).
#include "db/schema_installer.h"
#include "db/server_statement.h"
#include "db/sql_text.h"
#include "db/transaction.h"
#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "posting/cost_layers.h"
#include "posting/receivables.h"
#include "posting/running_figures.h"
#include "services/nv_misc.h"
#include "testing/bench_database.h"
#include "testing/fault_injection.h"

#include <QSqlDriver>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using rt::testing::BenchDbms;

constexpr int Lines = 50;
constexpr int LayersPerLine = 3;

bool smoke()
{
    return qEnvironmentVariableIsSet("LUDMOX_BENCH_SMOKE");
}

// Consumed layers and outgoing rows of other items, `rows` of them, in one statement that
// both databases run (their numbers are made by the database, not sent one by one).
QString fillerInsert(int rows)
{
    return u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, dt_date, c_type, c_in_out, d_qty, "
           u"d_remaining_qty, d_unit_cost, s_ref_rcv_no) "
           u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
           u"SELECT 'F' || CAST(1000000000 + i AS TEXT), 1, 'X' || CAST(i % 5000 AS TEXT), '2025-06-01 00:00:00', "
           u"CASE WHEN i % 2 = 0 THEN 'RCV' ELSE 'SAL' END, CASE WHEN i % 2 = 0 THEN 'I' ELSE 'O' END, 5, 0, 2, "
           u"'F' || CAST(999999999 + i AS TEXT) FROM n"_s.arg(rows);
}

// A database whose inventory holds `rows` rows: the 150 open layers the document takes, and
// as filler consumed layers and outgoing rows of other items.
struct Books
{
    rt::testing::BenchDatabase db;

    Books(BenchDbms dbms, int rows) : db(dbms)
    {
        rt::Transaction tx;
        db.pointAt(tx);
        if (tx.connect() != 0)
            qFatal("cannot connect: %s", qPrintable(tx.SQLErrText()));
        rt::SchemaInstaller installer(tx);
        if (!installer.installFrom())
            qFatal("cannot install the schema: %s", qPrintable(installer.errorText()));
        const auto check = [&tx](int code) {
            if (code != 0)
                qFatal("cannot fill the benchmark database: %s", qPrintable(tx.SQLErrText()));
        };
        check(tx.begin());
        for (int item = 1; item <= Lines; ++item) {
            check(
                tx.execute(u"INSERT INTO item_master (s_item_code, s_item_name, d_stock_on_hand) VALUES (?, ?, 100)"_s,
                           {itemCode(item), u"Item %1"_s.arg(item)}));
            for (int l = 1; l <= LayersPerLine; ++l)
                check(tx.execute(
                    u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, dt_date, c_type, c_in_out, "
                    u"d_qty, d_remaining_qty, d_unit_cost) VALUES (?, ?, ?, ?, 'RCV', 'I', 1, 1, 2)"_s,
                    {u"LAY"_s + QString::number(item).rightJustified(7, u'0'), l, itemCode(item),
                     u"2026-01-%1 00:00:00"_s.arg(l, 2, 10, QLatin1Char('0'))}));
        }
        check(tx.execute(u"INSERT INTO customer (s_customer_code, d_balance) VALUES ('C1', 0)"_s));
        check(tx.execute(fillerInsert(rows - Lines * LayersPerLine)));
        check(tx.commit());
        // The planner's statistics, so that the server too chooses the indexes. Only the tables
        // filled here, named one by one: an ANALYZE of the whole database would also lock the
        // tables of the tests that create and drop their own schemas meanwhile. ANALYZE writes
        // the statistics in the write transaction it opens, so that is committed too.
        for (const QString &table : {u"item_master"_s, u"inventory"_s, u"customer"_s}) {
            check(tx.executeImmediate(u"ANALYZE "_s + table));
            check(tx.commit());
        }
        tx.disconnect();
    }

    static QString itemCode(int item) { return u"I"_s + QString::number(item).rightJustified(4, u'0'); }
};

Books &books(BenchDbms dbms, int rows)
{
    static std::map<std::pair<BenchDbms, int>, std::unique_ptr<Books>> made;
    auto &slot = made[{dbms, rows}];
    if (!slot)
        slot = std::make_unique<Books>(dbms, rows);
    return *slot;
}

// The posting of `lines` lines of `layersPerLine` units each (one unit a layer), as a posting
// form runs it on its controls' stores: the rows held for the save, the figures moved at once.
bool post(rt::Transaction &tx, nv_misc &numbering, std::map<QString, std::unique_ptr<rt::DataStore>> &s, int lines,
          int layersPerLine)
{
    rt::DataStore &check = *s[u"dw_check_inv"_s];
    rt::DataStore &inventory = *s[u"dw_inventory"_s];
    rt::DataStore &ar = *s[u"dw_accounts_receivable"_s];
    const rt::Value date(QDateTime(QDate(2026, 12, 5), QTime(10, 0)));
    QString error;
    for (int item = 1; item <= lines; ++item) {
        posting::AllocationRows taken;
        const QString code = Books::itemCode(item);
        if (posting::allocateLayers(check, code, rt::Value(2), rt::Value(layersPerLine), taken).code != 0)
            return false;
        for (const posting::AllocationRow &r : taken) {
            const int row = inventory.insertRow(0);
            inventory.setItem(row, u"s_system_tran_no"_s, rt::Value(numbering.get_next_tran_no(u"SYS"_s)));
            inventory.setItem(row, u"i_no"_s, rt::Value(item));
            inventory.setItem(row, u"s_item_code"_s, rt::Value(code));
            inventory.setItem(row, u"c_type"_s, rt::Value(u"SAL"_s));
            inventory.setItem(row, u"c_in_out"_s, rt::Value(u"O"_s));
            inventory.setItem(row, u"d_qty"_s, rt::Value(r.d_qty));
            inventory.setItem(row, u"d_remaining_qty"_s, rt::Value(0));
            inventory.setItem(row, u"s_ref_rcv_no"_s, rt::Value(r.s_ref_rcv_no));
            if (!posting::moveFigure(tx, posting::Figure::LayerRemaining,
                                     {rt::Value(r.s_system_tran_no), rt::Value(r.i_no), rt::Value(code)},
                                     rt::Value(-r.d_qty), &error))
                return false;
        }
        if (!posting::moveFigure(tx, posting::Figure::StockOnHand, {rt::Value(code)}, rt::Value(-layersPerLine),
                                 &error))
            return false;
    }
    const std::vector<posting::ReceivableRow> receivables{
        {u"AR1"_s, u"I"_s, rt::Value(300), rt::Value(0), u"SAL0000001"_s},
        {u"CA1"_s, u"O"_s, rt::Value(300), rt::Value(0), u"SAL0000001"_s}};
    if (!posting::moveFigure(tx, posting::Figure::CustomerBalance, {rt::Value(u"C1"_s)}, rt::Value(300), &error)
        || posting::appendReceivables(ar, numbering, u"SAL0000001"_s, date, u"C1"_s, receivables, &error) != 1)
        return false;
    for (rt::DataStore *store : {&inventory, &ar}) {
        if (store->update() != 1)
            return false;
    }
    return true;
}

// A connection to the books with the posting controls a posting form holds.
struct Desk
{
    rt::Transaction tx;
    std::unique_ptr<nv_misc> numbering;
    std::map<QString, std::unique_ptr<rt::DataStore>> stores;

    explicit Desk(const Books &b)
    {
        b.db.pointAt(tx);
        if (tx.connect() != 0)
            return;
        numbering = std::make_unique<nv_misc>(tx, nv_misc::PasswordCost::Minimum);
        for (const char *name : {"dw_check_inv", "dw_inventory", "dw_accounts_receivable"}) {
            auto store = std::make_unique<rt::DataStore>();
            store->setDataObject(QString::fromLatin1(name));
            store->setTransaction(&tx);
            stores[QString::fromLatin1(name)] = std::move(store);
        }
    }
    bool ready() const { return numbering != nullptr; }
    bool post(int lines, int layersPerLine) { return ::post(tx, *numbering, stores, lines, layersPerLine); }
    // Back to the books as they were, with empty controls.
    void undo()
    {
        tx.rollback();
        for (auto &entry : stores)
            entry.second->reset();
    }
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::map<BenchDbms, std::map<int, double>> g_secondsPerPosting;

void BM_PostFiftyLines(benchmark::State &state, BenchDbms dbms)
{
    const int rows = int(state.range(0));
    Desk desk(books(dbms, rows));
    if (!desk.ready()) {
        state.SkipWithError("cannot connect");
        return;
    }
    double seconds = 0;
    long long postings = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = desk.post(Lines, LayersPerLine);
        state.PauseTiming();
        seconds += secondsSince(start);
        ++postings;
        desk.undo();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the posting failed");
            break;
        }
    }
    std::map<int, double> &timed = g_secondsPerPosting[dbms];
    timed[rows] = postings ? seconds / double(postings) : 0;
    const int smallest = timed.begin()->first;
    if (smallest != rows && timed[smallest] > 0)
        state.counters["vs_smallest"] = timed[rows] / timed[smallest];
    state.counters["inventory_rows"] = rows;
}

// The statements a posting ran, as a plain client sends them: one text each, the host values
// written in as the runtime's driver writes them.
QStringList plainStatements(const rt::testing::FaultInjection &seen, const QSqlDriver &driver)
{
    QStringList texts;
    for (const auto &statement : seen.statements()) {
        qsizetype next = 0;
        texts << rt::sql::rewriteCode(statement.sql, [&](const QString &code) {
            QString out;
            for (const QChar c : code)
                out += c == u'?' ? rt::sql::serverLiteral(driver, statement.values.value(next++)) : QString(c);
            return out;
        });
    }
    return texts;
}

// The same statements in one transaction, one round trip each; false when one failed.
bool sendPlain(QSqlDatabase db, const QStringList &texts, const QString &begin)
{
    QSqlQuery query(db);
    bool ok = query.exec(begin);
    for (const QString &text : texts)
        ok = ok && query.exec(text);
    query.exec(u"ROLLBACK"_s);
    return ok;
}

constexpr int TwentyLines = 20;
std::map<BenchDbms, std::map<int, double>> g_medianOfTwenty;
std::map<BenchDbms, double> g_msPerLayer;

void BM_PostTwentyLines(benchmark::State &state, BenchDbms dbms)
{
    const int layersPerLine = int(state.range(0));
    Books &b = books(dbms, 1'000);
    Desk desk(b);
    if (!desk.ready()) {
        state.SkipWithError("cannot connect");
        return;
    }
    QStringList texts;
    const QString plainName = u"bench_plain_posting"_s;
    {
        QSqlDatabase plain = b.db.openPlain(plainName);
        {
            rt::testing::FaultInjection seen(desk.tx, 0);
            const bool ok = desk.post(TwentyLines, layersPerLine);
            desk.undo();
            if (!ok) {
                state.SkipWithError("the posting failed");
                return;
            }
            texts = plainStatements(seen, *plain.driver());
        }
        std::vector<double> posting, baseline;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            const bool ok = desk.post(TwentyLines, layersPerLine);
            posting.push_back(secondsSince(start));
            state.SetIterationTime(posting.back());
            desk.undo();
            start = std::chrono::steady_clock::now();
            const bool sent = sendPlain(plain, texts, b.db.beginWrite());
            baseline.push_back(secondsSince(start));
            if (!ok || !sent) {
                state.SkipWithError(ok ? "the plain statements failed" : "the posting failed");
                break;
            }
        }
        const double ours = median(posting);
        g_medianOfTwenty[dbms][layersPerLine] = ours;
        state.counters["statements"] = double(texts.size());
        state.counters["round_trips_ms"] = median(baseline) * 1e3;
        if (median(baseline) > 0)
            state.counters["vs_round_trips"] = ours / median(baseline);
        const auto &timed = g_medianOfTwenty[dbms];
        if (layersPerLine > 1 && timed.count(1)) {
            const double perLayer = (ours - timed.at(1)) / (TwentyLines * (layersPerLine - 1)) * 1e3;
            g_msPerLayer[dbms] = perLayer;
            state.counters["ms_per_layer"] = perLayer;
            if (dbms == BenchDbms::PostgreSQL && g_msPerLayer.count(BenchDbms::SQLite)
                && g_msPerLayer[BenchDbms::SQLite] > 0)
                state.counters["vs_sqlite"] = perLayer / g_msPerLayer[BenchDbms::SQLite];
        }
    }
    QSqlDatabase::removeDatabase(plainName);
}

[[maybe_unused]] const bool registered = [] {
    for (const BenchDbms dbms : rt::testing::benchDatabases()) {
        benchmark::RegisterBenchmark(rt::testing::benchName("BM_PostFiftyLines", dbms).c_str(), BM_PostFiftyLines, dbms)
            ->Arg(1'000)
            ->Arg(smoke() ? 10'000 : 1'000'000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(rt::testing::benchName("BM_PostTwentyLines", dbms).c_str(), BM_PostTwentyLines,
                                     dbms)
            ->Arg(1)
            ->Arg(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
