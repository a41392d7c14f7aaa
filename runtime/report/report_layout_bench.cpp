// Laying out a grouped report: 10,000 rows in 200 groups, and 100,000 rows in 2,000 groups to
// show that time and memory grow in line with the rows, and how soon the first page of the
// larger one is known. LUDMOX_BENCH_SMOKE=1 uses 2,000 rows.
#include "dw/data_store.h"
#include "dw/definition_loader.h"
#include "report/report_layout.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace rt;

namespace {

bool smoke()
{
    return qEnvironmentVariableIntValue("LUDMOX_BENCH_SMOKE") == 1;
}

// Peak resident memory of the process so far, in kilobytes.
double peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

const char *const Json = R"j({
  "presentation": "report", "external": true,
  "columns": [
    { "name": "s_item_code", "type": "char(10)", "band": "groupHeader", "group": 1,
      "x": 10, "y": 0, "width": 300, "height": 60 },
    { "name": "s_tran_no", "type": "char(10)", "x": 10, "y": 0, "width": 300, "height": 60 },
    { "name": "dt_date", "type": "datetime", "format": "mm/dd/yyyy", "x": 350, "y": 0, "width": 300, "height": 60 },
    { "name": "d_qty", "type": "decimal", "format": "##,###,###.00", "alignment": "right",
      "visible": "1\tif(d_qty = 0, 0, 1)", "x": 700, "y": 0, "width": 300, "height": 60 },
    { "name": "d_price", "type": "decimal", "format": "##,###,###.00", "alignment": "right",
      "x": 1050, "y": 0, "width": 300, "height": 60 }
  ],
  "computes": [
    { "name": "f_amount", "expression": "d_qty * d_price", "format": "##,###,###.00", "alignment": "right",
      "x": 1400, "y": 0, "width": 300, "height": 60 },
    { "name": "f_balance", "expression": "cumulativeSum(d_qty for all)", "format": "##,###,###.00",
      "alignment": "right", "x": 1750, "y": 0, "width": 300, "height": 60 },
    { "name": "f_group_total", "expression": "sum(d_qty * d_price for group 1)", "format": "##,###,###.00",
      "band": "groupTrailer", "group": 1, "alignment": "right", "x": 1400, "y": 0, "width": 300, "height": 60 },
    { "name": "f_total", "expression": "sum(d_qty * d_price for all)", "format": "##,###,###.00",
      "band": "summary", "alignment": "right", "x": 1400, "y": 0, "width": 300, "height": 60 },
    { "name": "page_1", "expression": "'Page ' + page() + ' of ' + pageCount()", "band": "footer",
      "x": 10, "y": 0, "width": 600, "height": 60 }
  ],
  "texts": [ { "name": "t_title", "text": "Bench Report", "band": "header",
               "x": 10, "y": 0, "width": 900, "height": 60 } ],
  "groups": [ { "by": "s_item_code", "headerHeight": 70, "trailerHeight": 70 } ],
  "bands": { "header": 100, "detail": 70, "summary": 70, "footer": 70 }
})j";

std::unique_ptr<DataStore> makeRows(int rows, int groups)
{
    const std::optional<Definition> def = DefinitionLoader::load(QByteArray(Json), QStringLiteral("r_bench.json"));
    auto store = std::make_unique<DataStore>();
    if (!def)
        return store;
    store->setDataObject(*def);
    const int perGroup = std::max(1, rows / groups);
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    for (int r = 0; r < rows; ++r) {
        const int row = store->insertRow(0);
        store->setItem(row, 1, QStringLiteral("I%1").arg(r / perGroup, 5, 10, QLatin1Char('0')));
        store->setItem(row, 2, QStringLiteral("T%1").arg(r, 7, 10, QLatin1Char('0')));
        store->setItem(row, 3, start.addSecs(qint64(r) * 60));
        store->setItem(row, 4, Decimal(r % 7));
        store->setItem(row, 5, Decimal::fromParts(r % 1000 * 25 + 1, 2));
    }
    store->retrieve();
    return store;
}

void BM_GroupedReportLayout(benchmark::State &state)
{
    const int rows = smoke() ? 2000 : int(state.range(0));
    const int groups = smoke() ? 40 : int(state.range(1));
    const std::unique_ptr<DataStore> store = makeRows(rows, groups);
    size_t pages = 0;
    for (auto _ : state) {
        const PageModel model = ReportLayout::layout(*store);
        pages = model.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows"] = rows;
    state.counters["pages"] = double(pages);
    state.counters["peak_kB"] = peakKilobytes();
}

BENCHMARK(BM_GroupedReportLayout)->Args({10000, 200})->Args({100000, 2000})->Unit(benchmark::kMillisecond);

// How the layout's time grows with the rows: 10,000 and 100,000 rows laid out in turn, so that
// whatever else the machine does weighs on both alike. `growth` is the time of the large report
// over that of the small one (10 when the time grows in line with the rows).
void BM_GroupedReportLayoutGrowth(benchmark::State &state)
{
    const int small = smoke() ? 200 : 10000;
    const std::unique_ptr<DataStore> smallStore = makeRows(small, small / 50);
    const std::unique_ptr<DataStore> largeStore = makeRows(small * 10, small / 5);
    using Clock = std::chrono::steady_clock;
    const auto timeLayout = [](const DataStore &store) {
        const Clock::time_point start = Clock::now();
        {
            const PageModel model = ReportLayout::layout(store);
            benchmark::DoNotOptimize(model.pages.size());
        } // freeing the model counts too: every report's pages are freed again
        return Clock::now() - start;
    };
    std::vector<double> growth;
    for (auto _ : state) {
        Clock::duration smallTime{};
        for (int i = 0; i < 10; ++i)
            smallTime += timeLayout(*smallStore);
        const Clock::duration largeTime = timeLayout(*largeStore);
        growth.push_back(double(largeTime.count()) * 10.0 / double(smallTime.count()));
    }
    std::sort(growth.begin(), growth.end());
    state.counters["growth"] = growth[growth.size() / 2];
}

BENCHMARK(BM_GroupedReportLayoutGrowth)->Unit(benchmark::kMillisecond)->MinTime(3);

// How soon the first page of a 100,000-row report can be shown, the rest laid out afterwards, and
// that time over the whole layout's, which is when the first page showed before (`vs_whole`).
void BM_FirstPage(benchmark::State &state)
{
    const int rows = smoke() ? 2000 : 100000;
    const std::unique_ptr<DataStore> store = makeRows(rows, rows / 50);
    using Clock = std::chrono::steady_clock;
    std::vector<double> firstMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            LayoutRun run(*store);
            while (run.pagesKnown() == 0 && run.advance(std::chrono::milliseconds(1))) {
            }
            benchmark::DoNotOptimize(run.page(0));
        }
        const Clock::duration first = Clock::now() - start;
        start = Clock::now();
        {
            const PageModel model = ReportLayout::layout(*store);
            benchmark::DoNotOptimize(model.pages.size());
        }
        const Clock::duration whole = Clock::now() - start;
        firstMs.push_back(std::chrono::duration<double, std::milli>(first).count());
        ratios.push_back(double(first.count()) / double(whole.count()));
    }
    std::sort(firstMs.begin(), firstMs.end());
    std::sort(ratios.begin(), ratios.end());
    state.counters["first_page_ms"] = firstMs[firstMs.size() / 2];
    state.counters["vs_whole"] = ratios[ratios.size() / 2];
}

BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
