// The stock ledger of one item with 100,000 movements, read and laid out to pages, and with
// 1,000,000 to show that the time grows in line with the movements. LUDMOX_BENCH_SMOKE=1 uses
// 2,000 and 20,000.
#include "core/datetime.h"
#include "db/transaction.h"
#include "dw/data_store.h"
#include "report/report_layout.h"
#include "testing/test_database.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

bool smoke()
{
    return qEnvironmentVariableIntValue("LUDMOX_BENCH_SMOKE") == 1;
}

// Receipts and sales by turns, one a minute from the start of 2024, all within the range. The
// rows are written out here, a thousand to a statement, so both databases take the same text.
bool fillMovements(rt::Transaction &t, int movements)
{
    constexpr int perStatement = 1000;
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC); // no clock change in between
    for (int first = 1; first <= movements; first += perStatement) {
        QString sql = u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, dt_date, s_ref_tran_no, c_type,"
                      u" c_in_out, d_qty) VALUES "_s;
        for (int i = first; i < first + perStatement && i <= movements; ++i) {
            const bool sale = i % 2 == 0;
            if (i != first)
                sql += u',';
            sql += u"('SYS%1', 1, 'ITM1', '%2', 'T%1', '%3', '%4', %5)"_s.arg(i, 7, 10, QChar(u'0'))
                       .arg(rt::isoDateTime(start.addSecs(qint64(i - 1) * 60)), sale ? u"SAL"_s : u"RCV"_s,
                            sale ? u"O"_s : u"I"_s)
                       .arg(i % 5 + 1);
        }
        if (t.executeImmediate(sql) == -1)
            return false;
    }
    return true;
}

void BM_InventoryLedgerReport(benchmark::State &state)
{
    const int movements = smoke() ? int(state.range(0) / 50) : int(state.range(0));
    rt::testing::TestDatabase db;
    if (!db.ok()) {
        state.SkipWithError(qPrintable(db.error()));
        return;
    }
    rt::Transaction &t = db.transaction();
    if (t.executeImmediate(u"INSERT INTO item_master (s_item_code, s_item_name) VALUES ('ITM1', 'Widget')"_s) == -1
        || t.executeImmediate(
               u"CREATE TABLE IF NOT EXISTS sales_entry_hdr (s_tran_no TEXT PRIMARY KEY, s_customer_code TEXT)"_s)
               == -1
        || t.executeImmediate(
               u"CREATE TABLE IF NOT EXISTS supplier_delivery_hdr (s_tran_no TEXT PRIMARY KEY, s_supplier_code TEXT)"_s)
               == -1
        || !fillMovements(t, movements) || t.commit() != 0) {
        state.SkipWithError(qPrintable(t.SQLErrText()));
        return;
    }
    const std::vector<rt::Value> arguments = {rt::Value(u"ITM1"_s),
                                              rt::Value(QDateTime(QDate(2023, 12, 31), QTime(0, 0))),
                                              rt::Value(QDateTime(QDate(2030, 1, 1), QTime(0, 0)))};
    size_t pages = 0;
    long rows = 0;
    double retrieveMs = 0;
    for (auto _ : state) {
        rt::DataStore report;
        report.setDataObject(u"r_inv_ledger"_s);
        report.setTransaction(&t);
        QElapsedTimer clock;
        clock.start();
        rows = report.retrieve(arguments);
        retrieveMs += clock.elapsed();
        const rt::PageModel model = rt::ReportLayout::layout(report);
        pages = model.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["retrieve_ms"] = retrieveMs / double(state.iterations());
    if (rows < movements)
        state.SkipWithError("the ledger did not read the movements");
    state.SetItemsProcessed(state.iterations() * movements);
    state.counters["rows"] = double(rows);
    state.counters["pages"] = double(pages);
}

BENCHMARK(BM_InventoryLedgerReport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
