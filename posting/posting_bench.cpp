// Posting an outgoing document of 50 lines, each taking 3 cost layers, against an inventory
// table of 1,000 rows and of 1,000,000 rows, on SQLite and (when a test server is given) on
// PostgreSQL. The open layers are found through their index, so the cost follows the layers
// touched, not the size of the table: the larger table's time is reported as a ratio to the
// smaller one's on the same database ("vs_smallest", goal <= 1.2). Each iteration runs the
// whole posting (allocation, outgoing rows, layer, stock and balance updates, receivables, the
// writes) and rolls it back, so every iteration starts from the same books.
#include "db/schema_installer.h"
#include "db/transaction.h"
#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "posting/cost_layers.h"
#include "posting/held_rows.h"
#include "posting/receivables.h"
#include "services/nv_misc.h"
#include "testing/bench_database.h"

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
        // The planner's statistics, so that the server too chooses the indexes.
        check(tx.executeImmediate(u"ANALYZE"_s));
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

// The posting, as a posting form runs it on its controls' stores.
bool post(nv_misc &numbering, std::map<QString, std::unique_ptr<rt::DataStore>> &s)
{
    rt::DataStore &check = *s[u"dw_check_inv"_s];
    rt::DataStore &layers = *s[u"dw_update_remaining_inv"_s];
    rt::DataStore &items = *s[u"dw_item_master_update"_s];
    rt::DataStore &customers = *s[u"dw_customer_update"_s];
    rt::DataStore &inventory = *s[u"dw_inventory"_s];
    rt::DataStore &ar = *s[u"dw_accounts_receivable"_s];
    const rt::Value date(QDateTime(QDate(2026, 12, 5), QTime(10, 0)));
    QString error;
    for (int item = 1; item <= Lines; ++item) {
        posting::AllocationRows taken;
        const QString code = Books::itemCode(item);
        if (posting::allocateLayers(check, code, rt::Value(2), rt::Value(LayersPerLine), taken, &layers).code != 0)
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
            if (posting::adjustHeldRow(layers,
                                       {{u"s_system_tran_no"_s, rt::Value(r.s_system_tran_no)},
                                        {u"i_no"_s, rt::Value(r.i_no)},
                                        {u"s_item_code"_s, rt::Value(code)}},
                                       u"d_remaining_qty"_s, rt::Value(r.d_qty), u"-"_s, true, &error)
                != 1)
                return false;
        }
        if (posting::adjustHeldRow(items, {{u"s_item_code"_s, rt::Value(code)}}, u"d_stock_on_hand"_s,
                                   rt::Value(LayersPerLine), u"-"_s, false, &error)
            != 1)
            return false;
    }
    const std::vector<posting::ReceivableRow> receivables{
        {u"AR1"_s, u"I"_s, rt::Value(300), rt::Value(0), u"SAL0000001"_s},
        {u"CA1"_s, u"O"_s, rt::Value(300), rt::Value(0), u"SAL0000001"_s}};
    if (posting::adjustHeldRow(customers, {{u"s_customer_code"_s, rt::Value(u"C1"_s)}}, u"d_balance"_s, rt::Value(300),
                               u"+"_s, false, &error)
            != 1
        || posting::appendReceivables(ar, numbering, u"SAL0000001"_s, date, u"C1"_s, receivables, &error) != 1)
        return false;
    for (rt::DataStore *store : {&layers, &items, &customers, &inventory, &ar}) {
        if (store->update() != 1)
            return false;
    }
    return true;
}

std::map<BenchDbms, std::map<int, double>> g_secondsPerPosting;

void BM_PostFiftyLines(benchmark::State &state, BenchDbms dbms)
{
    const int rows = int(state.range(0));
    Books &b = books(dbms, rows);
    rt::Transaction tx;
    b.db.pointAt(tx);
    if (tx.connect() != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    nv_misc numbering(tx, nv_misc::PasswordCost::Minimum);
    std::map<QString, std::unique_ptr<rt::DataStore>> stores;
    for (const char *name : {"dw_check_inv", "dw_update_remaining_inv", "dw_item_master_update", "dw_customer_update",
                             "dw_inventory", "dw_accounts_receivable"}) {
        auto store = std::make_unique<rt::DataStore>();
        store->setDataObject(QString::fromLatin1(name));
        store->setTransaction(&tx);
        stores[QString::fromLatin1(name)] = std::move(store);
    }
    double seconds = 0;
    long long postings = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = post(numbering, stores);
        state.PauseTiming();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++postings;
        tx.rollback();
        for (auto &entry : stores)
            entry.second->reset();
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

[[maybe_unused]] const bool registered = [] {
    for (const BenchDbms dbms : rt::testing::benchDatabases())
        benchmark::RegisterBenchmark(rt::testing::benchName("BM_PostFiftyLines", dbms).c_str(), BM_PostFiftyLines, dbms)
            ->Arg(1'000)
            ->Arg(smoke() ? 10'000 : 1'000'000)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
